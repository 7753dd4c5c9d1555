#include "text_bridge.h"

#include "gbk.h"

namespace hestrel::ui {

QString fromGbk(const std::string& gbkText) {
    return QString::fromStdString(gbk::toUtf8(gbkText));
}

std::string toGbk(const QString& text) {
    return gbk::fromUtf8(text.toStdString());
}

}  // namespace hestrel::ui
