/*
 * Runs the thread that reads the connection and feeds the bytes to the JSON-RPC parser until the
 * stream ends, a read fails or the owner stops it. On the way out it ends the parser's input,
 * tells the disconnect handler, drops the connection and answers the requests still pending. The
 * destructor cancels the connection first, because the thread may be blocked in a read, and only
 * then joins it.
 */
#include "communication_private.h"

#include <brindlex/log.h>

namespace brindlex {

namespace {
constexpr std::size_t kReadBufferSize = 4096;
}

ReaderThread::ReaderThread(CommunicationPrivate* communication,
                           std::weak_ptr<Communication::DisconnectHandler> handler)
    : communication_(communication), handler_(std::move(handler)) {
    // Started in the body, after the initialisers, because run uses communication_ at once.
    thread_ = std::thread(&ReaderThread::run, this);
}

ReaderThread::~ReaderThread() {
    if (auto connection = communication_->currentConnection()) {
        connection->cancel();
    }
    stop_ = true;
    BRINDLEX_LOG_INFO << "Waiting for reader thread to end" << std::endl;
    if (thread_.joinable()) {
        thread_.join();
    }
    BRINDLEX_LOG_INFO << "Reader thread finished" << std::endl;
    communication_->dropConnection();
    BRINDLEX_LOG_INFO << "Finished destroying connection" << std::endl;
}

void ReaderThread::run() {
    JsonRpc& jsonRpc = communication_->jsonRpc;
    jsonRpc.setReaderThread(std::this_thread::get_id());
    try {
        char buffer[kReadBufferSize];
        while (!stop_) {
            // The shared pointer is held for the whole read, so dropping the connection elsewhere
            // cannot destroy it under this call.
            std::shared_ptr<Connection> connection = communication_->currentConnection();
            const long n = connection ? connection->read(buffer, sizeof buffer) : 0;
            if (n > 0) {
                jsonRpc.feed(buffer, static_cast<std::size_t>(n));
            } else {
                stop_ = true;
            }
        }
    } catch (...) {
        // A read error, or anything a handler let through, ends the
        // connection like the peer closing it.
    }
    // Has its own try block so that an exception here cannot skip the clean-up that follows.
    try {
        jsonRpc.feedEnd();
    } catch (...) {
    }
    // The weak pointer yields nothing once the handler is gone, and the call is then skipped.
    if (auto handler = handler_.lock()) {
        BRINDLEX_LOG_INFO << "Connection ended, invoking callback" << std::endl;
        try {
            handler->connectionLost();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << "Exception from connection lost handler: " << e.what()
                               << std::endl;
        } catch (...) {
            BRINDLEX_LOG_ERROR << "Exception from connection lost handler" << std::endl;
        }
    }
    communication_->dropConnection();
    // Requests still waiting for a reply on this connection can never get
    // one: answer them now so that no caller waits for ever.
    jsonRpc.abandonPending();
    jsonRpc.setReaderThread(std::thread::id());
}

}  // namespace brindlex
