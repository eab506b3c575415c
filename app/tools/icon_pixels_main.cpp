// vyn-icon-pixels INPUT OUTPUT: writes the picture INPUT (a PNG) as bare pixels, four bytes each
// (red, green, blue, alpha premultiplied), row after row, so that the program makes its icon
// at start-up without decoding a picture.

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyn-icon-pixels INPUT OUTPUT\n");
    return 2;
  }
  const QImage picture(QString::fromLocal8Bit(argv[1]));
  if (picture.isNull()) {
    std::fprintf(stderr, "vyn-icon-pixels: %s is not a picture\n", argv[1]);
    return 1;
  }
  const QImage pixels = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  QFile output(QString::fromLocal8Bit(argv[2]));
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "vyn-icon-pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  const qint64 rowBytes = qint64(pixels.width()) * 4;
  for (int y = 0; y < pixels.height(); ++y) {
    if (output.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes) !=
        rowBytes) {
      std::fprintf(stderr, "vyn-icon-pixels: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return output.flush() ? 0 : 1;
}
