/*
 * Carries text between Qt strings and the core's GBK, and file paths to and from UTF-8.
 */
#include "text_bridge.h"

#include "core/gbk.h"

namespace hestrel::ui {

QString fromGbk(const std::string& gbkText) {
    // No GBK character gives more UTF-16 units than bytes: 北京 fills 2 of 4.
    QString text(static_cast<qsizetype>(gbkText.size()), Qt::Uninitialized);
    text.truncate(
        static_cast<qsizetype>(gbk::toUtf16(gbkText, reinterpret_cast<char16_t*>(text.data()))));
    return text;
}

std::string toGbk(const QString& text) {
    return gbk::fromUtf8(text.toStdString());
}

std::string localPath(const QString& path) {
    return path.toStdString();
}

QString userPath(const std::string& path) {
    return QString::fromStdString(path);
}

}  // namespace hestrel::ui
