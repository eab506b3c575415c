/*
 * Gathers facts about the machine and the user from the C library, the resolver and two
 * configuration files. Each function tries its sources in order and turns every failure into an
 * empty string. Lookups through getaddrinfo keep their result in a TAddressList, so the list is
 * freed on every return path.
 */
#include "platform/MachineInfo.h"

#include "platform/IniFile.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vyn {

namespace {

constexpr size_t kComputerNameLength = 15;

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A value of an os-release file: shell-style double or single quotes, or a bare word.
std::string UnquoteShellValue(const std::string& raw) {
  std::string value = Trim(raw);
  if (value.empty()) return value;
  std::string result;
  // Single quotes allow no escapes: the value is whatever lies up to the next quote, or up to the
  // end when there is none.
  if (value[0] == '\'') {
    size_t close = value.find('\'', 1);
    return value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  if (value[0] != '"') return value;
  // Inside double quotes, a backslash escapes only \, ", $ and `, and the first unescaped quote
  // ends the value. A value written as "A \"B\"" gives A "B", and any text after the closing quote
  // is dropped.
  for (size_t i = 1; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"') break;
    if (c == '\\' && i + 1 < value.size() && std::strchr("\\\"$`", value[i + 1])) c = value[++i];
    result += c;
  }
  return result;
}

std::string HostName() {
  char name[256] = {};
  // One byte of the zeroed buffer is held back, so the name stays terminated even when gethostname
  // truncates it without a NUL.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// First `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only lead bytes are counted, skipping continuation bytes of the form 10xxxxxx. The cut falls
    // before the lead byte of character count + 1, so text of count characters or fewer comes back
    // whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count)
      return text.substr(0, i);
  }
  return text;
}

struct TAddressList {
  addrinfo* FList = nullptr;
  ~TAddressList() {
    if (FList) freeaddrinfo(FList);
  }
};

}  // namespace

std::string PrettyNameOfOSRelease(const std::string& fileName) {
  std::ifstream file(fileName);
  std::string line;
  const std::string key = "PRETTY_NAME=";
  // The first PRETTY_NAME line counts. A file that cannot be opened yields no lines and so gives
  // "".
  while (std::getline(file, line)) {
    std::string trimmed = Trim(line);
    if (trimmed.compare(0, key.size(), key) == 0)
      return UnquoteShellValue(trimmed.substr(key.size()));
  }
  return "";
}

std::string WorkGroupOfSambaConfig(const std::string& fileName) {
  // The file is read as an INI, so the [global] section and the workgroup key match without regard
  // to case.
  return Trim(TIniFile(fileName).ReadString("global", "workgroup", ""));
}

std::string OSProductName() {
  std::string name = PrettyNameOfOSRelease("/etc/os-release");
  return name.empty() ? PrettyNameOfOSRelease("/usr/lib/os-release") : name;
}

std::string ComputerName() {
  std::string name = HostName();
  // The domain is cut off at the first dot before the length limit applies:
  // "build-server.example.org" gives "build-server".
  return FirstCharacters(name.substr(0, name.find('.')), kComputerNameLength);
}

std::string FirstIPv4Address() {
  std::string host = HostName();
  if (host.empty()) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // With a socket type set, each address is listed once rather than once per socket type.
  hints.ai_socktype = SOCK_STREAM;
  TAddressList addresses;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &addresses.FList) != 0) return "";
  for (addrinfo* entry = addresses.FList; entry; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    char text[INET_ADDRSTRLEN] = {};
    auto* address = reinterpret_cast<sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) return text;
  }
  return "";
}

std::string UserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when there is no fixed limit; 16384 bytes is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string DomainName() {
  char domain[256] = {};
  // "(none)" is what Linux reports for an unset NIS domain, so it counts as no domain.
  if (getdomainname(domain, sizeof domain - 1) == 0 && domain[0] &&
      std::strcmp(domain, "(none)") != 0)
    return domain;
  std::string host = HostName();
  if (host.empty()) return "";
  addrinfo hints{};
  hints.ai_flags = AI_CANONNAME;
  hints.ai_socktype = SOCK_STREAM;
  TAddressList addresses;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &addresses.FList) != 0 || !addresses.FList ||
      !addresses.FList->ai_canonname)
    return "";
  std::string canonical = addresses.FList->ai_canonname;
  size_t dot = canonical.find('.');
  // The DNS domain is everything after the first dot of the canonical host name:
  // "host.example.org" gives "example.org", and a name without a dot gives "".
  return dot == std::string::npos ? "" : canonical.substr(dot + 1);
}

std::string WorkGroup() {
  return WorkGroupOfSambaConfig("/etc/samba/smb.conf");
}

}  // namespace vyn
