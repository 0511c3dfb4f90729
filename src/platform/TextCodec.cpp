#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace hv {

QString DisplayText(std::string_view Bytes) {
  const QByteArrayView View(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8.decode(View);
  if (!Utf8.hasError()) return Text;
  // Qt reaches CP932 through ICU; "Shift_JIS" there is the Windows variant.
  QStringDecoder Cp932("windows-31j");
  if (!Cp932.isValid()) Cp932 = QStringDecoder("Shift_JIS");
  if (!Cp932.isValid()) return Text;
  return Cp932.decode(View);
}

}  // namespace hv
