/*
 * Runs an HTTP or HTTPS server on a thread of its own, and, apart from it, a bare socket that
 * listens but never accepts. Each GET or POST goes through Record, which logs it and copies out
 * the reply for its path, and then through Answer, which chooses how the body is sent: from a
 * file, cut short, byte by byte or whole. The test's threads and the library's workers share the
 * replies and the log, so both are touched only with the mutex held.
 */
#include "tests/support/loopback_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <stdexcept>

#include "base/open_file.h"
#include "tests/support/eventually.h"
#include "tests/support/must.h"

namespace test {
namespace {

void StreamFile(const std::filesystem::path& path, httplib::Response& response) {
  // The library keeps the provider in a std::function, which may be copied. The shared pointer
  // gives each copy the same open file.
  const auto file = std::make_shared<base::OpenFile>(Must(base::OpenFile::Open(path)));
  response.set_content_provider(
      std::filesystem::file_size(path), "application/zip",
      [file, buffer = std::vector<uint8_t>(256 * 1024)](size_t, size_t,
                                                        httplib::DataSink& sink) mutable {
        // The offset is ignored, because each read goes on where the last one ended. A failed read
        // counts as no bytes, and the false that follows breaks the response off.
        const size_t count = file->Read(buffer).value_or(0);
        return count > 0 && sink.write(reinterpret_cast<const char*>(buffer.data()), count);
      });
}

void StreamAllButOneByte(const Reply& reply, httplib::Response& response) {
  // The reply is captured by value, because the library calls the provider after the handler has
  // returned and its reply is gone.
  response.set_content_provider(reply.body.size(), "application/zip",
                                [reply](size_t, size_t, httplib::DataSink& sink) {
                                  // The announced length is that of the whole body: of 10 bytes
                                  // the client is promised 10 and gets 9.
                                  sink.write(reply.body.data(), reply.body.size() - 1);
                                  if (reply.stall)
                                    (void)Eventually([&] { return !sink.is_writable(); });
                                  // Tells the library that the body failed, so it closes the
                                  // connection instead of keeping it for another request.
                                  return false;
                                });
}

void Trickle(const Reply& reply, httplib::Response& response) {
  response.set_content_provider(reply.body.size(), "application/zip",
                                [reply](size_t offset, size_t, httplib::DataSink& sink) {
                                  // The library calls again with the next offset until the whole
                                  // length is sent, so 20 bytes at a pace of 50 ms take at least a
                                  // second.
                                  std::this_thread::sleep_for(reply.pace);
                                  return sink.write(&reply.body[offset], 1);
                                });
}

void Answer(const Reply& reply, httplib::Response& response) {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  // The order decides when several fields are set: a file wins over breaking off or stalling, and
  // those win over a pace.
  if (!reply.file.empty()) {
    StreamFile(reply.file, response);
  } else if (reply.break_off || reply.stall) {
    StreamAllButOneByte(reply, response);
  } else if (reply.pace > base::Duration::zero()) {
    Trickle(reply, response);
  } else if (!reply.body.empty()) {
    // The library compresses text for clients that accept it.
    response.set_content(reply.body, reply.compress ? "text/plain" : "application/octet-stream");
  }
}

}  // namespace

LoopbackServer::LoopbackServer(const std::optional<Identity>& identity, int port)
    : scheme_(identity ? "https" : "http") {
  std::signal(SIGPIPE, SIG_IGN);  // Clients hang up early, and the library writes on.
  if (identity) {
    server_ =
        std::make_unique<httplib::SSLServer>(identity->certificate.get(), identity->key.get());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // Not the library's SO_REUSEPORT, with which two servers could share a port.
  server_->set_socket_options([](int socket) {
    // Lets a fixed port be bound again while old connections to it are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  // Sends small writes at once, so that the single bytes of a paced reply are not held back to be
  // joined.
  server_->set_tcp_nodelay(true);
  // The library takes ownership of the pool. A stalled reply occupies one of the two workers until
  // it ends.
  server_->new_task_queue = [] { return new httplib::ThreadPool(2); };

  const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    // The target is the undecoded request line's: "/a?b=1" gives the query "b=1", and no question
    // mark gives an empty one.
    const size_t mark = request.target.find('?');
    Answer(Record({.method = request.method,
                   .path = request.path,
                   .query = mark == std::string::npos ? "" : request.target.substr(mark + 1),
                   .headers = {request.headers.begin(), request.headers.end()},
                   .body = request.body}),
           response);
  };
  server_->Get(".*", handle).Post(".*", handle);

  if (port == 0) {
    // Binding happens here and not on the thread, so that the port is known for host_ and a port
    // in use throws from the constructor.
    port = server_->bind_to_any_port("127.0.0.1");
  } else if (!server_->bind_to_port("127.0.0.1", port)) {
    throw std::runtime_error(fmt::format("port {} is in use", port));
  }
  host_ = fmt::format("127.0.0.1:{}", port);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Until then it could not be stopped.
  if (!Eventually([&] { return server_->is_running(); })) std::abort();
}

LoopbackServer::~LoopbackServer() {
  // Makes listen_after_bind return, without which the join would wait forever.
  server_->stop();
  thread_.join();
}

void LoopbackServer::Serve(const std::string& path, Reply reply) {
  const std::scoped_lock lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<ReceivedRequest> LoopbackServer::requests() const {
  const std::scoped_lock lock(mutex_);
  return requests_;
}

Reply LoopbackServer::Record(ReceivedRequest request) {
  const std::scoped_lock lock(mutex_);
  // The lookup must come before the move, which empties request.path. Requests for unknown paths
  // are logged too.
  const auto reply = replies_.find(request.path);
  requests_.push_back(std::move(request));
  return reply != replies_.end() ? reply->second : Reply{.status = 404};
}

SilentServer::SilentServer() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  // The address has port 0, so the kernel picks a free one, and getsockname writes it back. The
  // kernel completes handshakes for the backlog by itself, so clients connect although nothing
  // calls accept.
  if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_.get(), 8) != 0 ||
      ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  host_ = fmt::format("127.0.0.1:{}", ntohs(address.sin_port));
}

}  // namespace test
