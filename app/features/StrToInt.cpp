/*
 * Converts text to a 32-bit integer strictly and raises EConvertError with a French message when
 * it cannot.
 */
#include "app/features/StrToInt.h"

#include <QRegularExpression>

#include <limits>

namespace vyn {

int32_t StrToInt(const QString& text) {
  static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
  // The pattern rejects "", " 5" and "0x10". "2147483648" passes the pattern but is above the
  // int32 range, so the range test below raises for it.
  bool ok = decimal.match(text).hasMatch();
  qlonglong value = 0;
  if (ok) value = text.toLongLong(&ok);
  if (!ok || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    throw EConvertError(
        QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text).toStdString());
  return int32_t(value);
}

}  // namespace vyn
