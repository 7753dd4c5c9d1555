/*
 * Builds the report's fixed texts once, in GBK, and hands callers the same instance, so that
 * writing and reading compare against identical bytes.
 */
#include "report_format.h"

#include "core/gbk.h"

namespace hestrel::report_format {

const Texts& texts() {
    // Built on the first call and never changed afterwards, so references into it stay valid while
    // the program runs.
    static const Texts made = [] {
        Texts t;
        t.separator.assign(kSeparatorWidth, '-');
        t.stars.assign(kSeparatorWidth, '*');
        t.roomType = gbk::fromUtf8("房间类型:");
        t.roomNumber = gbk::fromUtf8("房间编号:");
        t.indoorTemperature = gbk::fromUtf8("室内计算温度:");
        t.beforeNumber = "     ";
        t.beforeTemperature = "    ";
        t.load = gbk::fromUtf8("耗热量:");
        t.times = gbk::fromUtf8("×");
        t.infiltrationFactor = "0.281/";
        t.equals = "=";
        // The order must follow TotalLabel, whose value totalLabelText uses as the index: Bottom
        // is 3 and gives "底层:".
        t.totals = {gbk::fromUtf8("房间总负荷:"), gbk::fromUtf8("一层:"),   gbk::fromUtf8("二层:"),
                    gbk::fromUtf8("底层:"),       gbk::fromUtf8("中间层:"), gbk::fromUtf8("顶层:")};
        t.beforeHeatIndex = "       ";
        t.heatIndex = gbk::fromUtf8("热指标:");
        return t;
    }();
    return made;
}

const std::string& totalLabelText(TotalLabel label) {
    return texts().totals[static_cast<size_t>(label)];
}

}  // namespace hestrel::report_format
