/*
 * LinesText joins lines with newlines for display; SaveLines splits such text back into lines and
 * writes them with SaveStringList into a plain file.
 */
#include "update/wizard/WizardText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/FileData.h"
#include "platform/FileDescriptor.h"
#include "update/actions/StringList.h"

namespace vyn {

QString LinesText(const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list.join(u'\n');
}

void SaveLines(const std::string& path, const QString& text) {
  std::vector<std::string> lines;
  // Empty text gives no lines at all, where split would give one empty line.
  if (!text.isEmpty())
    for (const QString& line : text.split(u'\n')) lines.push_back(line.toStdString());
  const std::string data = SaveStringList(lines);

  // The staging folder is private, but a link or a pipe planted there must still not redirect
  // or block the write.
  TFileDescriptor file(
      open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (file.Get() < 0)
    throw std::runtime_error("Cannot create file " + path + ": " + std::strerror(errno));
  struct stat info {};
  // The file is opened without O_TRUNC and emptied only once fstat shows a regular file, so a
  // device or pipe at the path is never truncated.
  if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(file.Get(), 0) != 0)
    throw std::runtime_error("Cannot write file " + path + ": not a plain file");
  // A short write and a failing close both raise the error.
  if (!WriteAll(file.Get(), data) || file.Close() != 0)
    throw std::runtime_error("Cannot write file " + path + ": " + std::strerror(errno));
}

}  // namespace vyn
