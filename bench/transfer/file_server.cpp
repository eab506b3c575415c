// Serves the files of one folder over HTTP on 127.0.0.1, streaming them from disk, with
// keep-alive for many requests. Prints "PORT n" once it listens; runs until killed.
//
// usage: bench_file_server FOLDER

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {
constexpr size_t KBlockSize = 256 * 1024;

// One answer's file and the block it is read into: the server's own work per byte stays small
// (pread, no block allocated or cleared per read), so that the clients, not the server, make
// the difference between two runs.
struct TOpenFile {
  explicit TOpenFile(const std::string& path) : Fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~TOpenFile() {
    if (Fd >= 0) close(Fd);
  }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;

  int Fd;
  std::unique_ptr<char[]> Block;
  size_t BlockSize = 0;
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_file_server FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  httplib::Server server;
  server.set_keep_alive_max_count(100000);
  server.set_tcp_nodelay(true);  // small answers would otherwise wait for delayed acknowledgements
  server.Get(R"(/([^/]+))", [&](const httplib::Request& req, httplib::Response& res) {
    auto file = std::make_shared<TOpenFile>(folder + "/" + req.matches[1].str());
    struct stat st {};
    if (file->Fd < 0 || fstat(file->Fd, &st) != 0) {
      res.status = 404;
      return;
    }
    file->BlockSize = std::min(static_cast<size_t>(st.st_size), KBlockSize);
    file->Block.reset(new char[file->BlockSize]);
    res.set_content_provider(static_cast<size_t>(st.st_size), "application/octet-stream",
                             [file](size_t offset, size_t length, httplib::DataSink& sink) {
                               const ssize_t n =
                                   pread(file->Fd, file->Block.get(),
                                         std::min(length, file->BlockSize), static_cast<off_t>(offset));
                               return n > 0 && sink.write(file->Block.get(), static_cast<size_t>(n));
                             });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::printf("PORT %d\n", port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
