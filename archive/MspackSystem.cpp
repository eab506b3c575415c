/*
 * Gives the cabinet and SZDD decompressors their file access: the callback table in TMspackSystem
 * opens each file as a TMspackFile, which buffers reads and writes in 1 MiB blocks. Files are
 * opened for reading by path. Writing is allowed only under kOutputName, and only after SetOutput
 * has named a descriptor or a string. That output is handed over once, so a second open fails
 * until SetOutput is called again. SetOutput also resets the byte counts and the length limit that
 * Write checks, and the caller reads them back afterwards.
 */
#include "archive/MspackSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace vyn::archive {

// Large enough that reading a cabinet and writing its files cost few system calls.
constexpr std::size_t kBufferSize = 1 << 20;

// A write-mode file shares the system's one output buffer, so only one may be open at a time.
struct TMspackFile {
  TMspackSystem* System;
  int Handle;
  bool Writing;
  std::string* Memory = nullptr;  // written to in place of Handle, unbuffered
  char* Buffer = nullptr;  // kBufferSize bytes: its own when reading, the system's when writing
  std::unique_ptr<char[]> OwnBuffer;
  off_t BufferStart = 0;  // file offset of Buffer[0] when reading
  std::size_t Begin = 0;  // next unread byte, or bytes waiting to be written
  std::size_t End = 0;    // bytes held when reading

  // Counts into FStored only what write() accepted. Stopping on a short or failed write leaves
  // FStored below FWritten, so OutputStored shows how much reached disk.
  bool Flush() {
    for (std::size_t done = 0; done < Begin;) {
      const ssize_t n = write(Handle, Buffer + done, Begin - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
      System->FStored += static_cast<std::uint64_t>(n);
    }
    Begin = 0;
    return true;
  }

  // Returns fewer than `bytes` only at end of file; 0 means end of file.
  int Read(char* out, int bytes) {
    if (Writing || bytes < 0) return -1;
    int done = 0;
    while (done < bytes) {
      if (Begin == End) {
        // The next block starts where the last one ended. After a 1000-byte block at offset 0,
        // BufferStart becomes 1000.
        BufferStart += static_cast<off_t>(End);
        Begin = End = 0;
        const ssize_t n = read(Handle, Buffer, kBufferSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        End = static_cast<std::size_t>(n);
      }
      const std::size_t take =
          std::min<std::size_t>(static_cast<std::size_t>(bytes - done), End - Begin);
      std::memcpy(out + done, Buffer + Begin, take);
      Begin += take;
      done += static_cast<int>(take);
    }
    return done;
  }

  // A failure sets FWriteFailed, so every later Write for this output also returns -1.
  int Write(const char* in, int bytes) {
    if (!Writing || bytes < 0 || System->FWriteFailed) return -1;
    const auto count = static_cast<std::uint64_t>(bytes);
    // Compared as a remainder so the sum cannot overflow. With limit 100 and 90 written, 20 more
    // bytes are refused.
    if (count > System->FLimit - System->FWritten) {
      System->FWriteFailed = true;  // more data than the archive says the file holds
      return -1;
    }
    if (System->FWritten < sizeof System->FHead)
      std::memcpy(System->FHead + System->FWritten, in,
                  std::min<std::size_t>(sizeof System->FHead - System->FWritten,
                                        static_cast<std::size_t>(bytes)));
    // Memory output has no buffer, so its bytes count as stored at once.
    if (Memory) {
      Memory->append(in, static_cast<std::size_t>(bytes));
      System->FWritten += count;
      System->FStored += count;
      return bytes;
    }
    for (int done = 0; done < bytes;) {
      if (Begin == kBufferSize && !Flush()) {
        System->FWriteFailed = true;
        return -1;
      }
      const std::size_t take =
          std::min<std::size_t>(static_cast<std::size_t>(bytes - done), kBufferSize - Begin);
      std::memcpy(Buffer + Begin, in + done, take);
      Begin += take;
      done += static_cast<int>(take);
    }
    System->FWritten += count;
    return bytes;
  }

  // For an output this is the data length written so far, even when some of it is still in the
  // buffer.
  off_t Tell() const {
    return Writing ? static_cast<off_t>(System->FWritten) : BufferStart + static_cast<off_t>(Begin);
  }

  int Seek(off_t offset, int mode) {
    if (Writing) return -1;
    off_t to = offset;
    if (mode == MSPACK_SYS_SEEK_CUR) {
      to += Tell();
    } else if (mode == MSPACK_SYS_SEEK_END) {
      struct stat st {};
      if (fstat(Handle, &st) != 0) return -1;
      to += st.st_size;
    } else if (mode != MSPACK_SYS_SEEK_START) {
      return -1;
    }
    if (to < 0) return -1;
    // A target inside the held block, or just past it, only moves Begin. With BufferStart 0 and
    // End 1000, seeking to 500 sets Begin to 500 without a system call.
    if (to >= BufferStart && to <= BufferStart + static_cast<off_t>(End)) {
      Begin = static_cast<std::size_t>(to - BufferStart);
      return 0;
    }
    if (lseek(Handle, to, SEEK_SET) < 0) return -1;
    BufferStart = to;
    Begin = End = 0;
    return 0;
  }
};

namespace {

TMspackFile* FileOf(mspack_file* file) {
  return reinterpret_cast<TMspackFile*>(file);
}

// Unknown modes return null. The reading buffer is allocated per file, and any failure closes the
// descriptor it opened.
mspack_file* Open(mspack_system* self, const char* name, int mode) {
  auto* system = static_cast<TMspackSystem*>(self);
  TMspackFile* file = nullptr;
  if (mode == MSPACK_SYS_OPEN_READ) {
    const int handle = open(name, O_RDONLY | O_CLOEXEC);
    if (handle < 0) return nullptr;
    file = new (std::nothrow) TMspackFile{system, handle, false};
    if (file) {
      file->OwnBuffer.reset(new (std::nothrow) char[kBufferSize]);
      file->Buffer = file->OwnBuffer.get();
    }
    if (!file || !file->Buffer) {
      close(handle);
      delete file;
      return nullptr;
    }
  } else if (mode == MSPACK_SYS_OPEN_WRITE) {
    int output = -1;
    std::string* memory = nullptr;
    // Refused when no output is set or the name is not kOutputName, so the library can write
    // nowhere else.
    if (!system->TakeOutput(name, output, memory)) return nullptr;
    file = new (std::nothrow) TMspackFile{system, output, true, memory};
    if (file && !memory) file->Buffer = system->OutputBuffer();
    if (!file || (!memory && !file->Buffer)) {
      delete file;
      return nullptr;
    }
  }
  return reinterpret_cast<mspack_file*>(file);
}

// Only read handles are closed. A failed final flush is reported through OutputFailed rather than
// by a result.
void Close(mspack_file* handle) {
  TMspackFile* file = FileOf(handle);
  if (!file) return;
  if (file->Writing) {
    if (!file->Flush()) file->System->OutputFailed();  // the output itself stays open
  } else {
    close(file->Handle);
  }
  delete file;
}

int Read(mspack_file* file, void* buffer, int bytes) {
  return FileOf(file)->Read(static_cast<char*>(buffer), bytes);
}
int Write(mspack_file* file, void* buffer, int bytes) {
  return FileOf(file)->Write(static_cast<const char*>(buffer), bytes);
}
int Seek(mspack_file* file, off_t offset, int mode) {
  return FileOf(file)->Seek(offset, mode);
}
off_t Tell(mspack_file* file) {
  return FileOf(file)->Tell();
}
void Message(mspack_file*, const char*, ...) {}  // the caller reports failures by result
void* Alloc(mspack_system*, size_t bytes) {
  return std::malloc(bytes);
}
void Free(void* block) {
  std::free(block);
}
void Copy(void* from, void* to, size_t bytes) {
  std::memmove(to, from, bytes);
}

}  // namespace

TMspackSystem::TMspackSystem()
    : mspack_system{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr} {}

// Clears the output, so one SetOutput serves exactly one open for writing.
bool TMspackSystem::TakeOutput(const char* name, int& handle, std::string*& memory) {
  if ((FOutput < 0 && !FMemory) || std::strcmp(name, kOutputName) != 0) return false;
  handle = FOutput;
  memory = FMemory;
  FOutput = -1;
  FMemory = nullptr;
  return true;
}

void TMspackSystem::SetOutput(int handle, std::uint64_t limit) {
  FOutput = handle;
  FMemory = nullptr;
  FLimit = limit;
  FWritten = 0;
  FStored = 0;
  FWriteFailed = false;
}

char* TMspackSystem::OutputBuffer() {
  // One for every output, which are written one at a time.
  if (!FOutputBuffer) FOutputBuffer.reset(new (std::nothrow) char[kBufferSize]);
  return FOutputBuffer.get();
}

// Its counters are reset first, because that call also clears FMemory.
void TMspackSystem::SetOutput(std::string& memory, std::uint64_t limit) {
  SetOutput(-1, limit);
  FMemory = &memory;
}

}  // namespace vyn::archive
