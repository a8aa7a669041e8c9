#pragma once

#include <cstddef>
#include <string>

// Receiver of the bytes that arrive on a connection. The reader thread pushes
// everything it reads into one of these; feedEnd() says no more input comes.
class JsonRpcStream {
public:
    virtual ~JsonRpcStream();
    virtual void feed(const std::string& text) = 0;
    virtual void feed(const char* data, std::size_t length) = 0;
    virtual void feedEnd() = 0;
};
