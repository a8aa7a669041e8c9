/*
 * Defines the stream interface's virtual destructor out of line, with default behaviour.
 */
#include <brindlex/json_rpc_stream.h>

JsonRpcStream::~JsonRpcStream() = default;
