#include "launcher/launcher_look.hpp"

#include <algorithm>

#include <QStringList>

namespace brakken::launcher {

QFont ui_font(int point_size, bool bold) {
    QFont f;
    f.setFamilies(QStringList{QStringLiteral("맑은 고딕"), QStringLiteral("Malgun Gothic"), QStringLiteral("NanumGothic"),
                              QStringLiteral("Noto Sans CJK KR")});
    f.setPointSize(point_size);
    f.setBold(bold);
    return f;
}

QFont log_font(int point_size) {
    QFont f;
    f.setFamilies(QStringList{QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                              QStringLiteral("NanumGothicCoding")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(point_size);
    return f;
}

Placement place_window(QSize requested, int screen_height) {
    Placement p;
    const int height = std::min(requested.height(), screen_height - 90);
    p.size = QSize(requested.width(), height);
    p.minimum = p.size;
    return p;
}

}  // namespace brakken::launcher
