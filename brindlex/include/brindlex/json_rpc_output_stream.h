#pragma once

#include <string>

// Sink for the text the JSON-RPC engine writes: in practice the connection to
// the background service.
class JsonRpcOutputStream {
public:
    virtual ~JsonRpcOutputStream();
    virtual void send(const std::string& text) = 0;
};
