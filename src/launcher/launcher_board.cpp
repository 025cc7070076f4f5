// The character board: cells with their pictures, and the selection.

#include <filesystem>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "launcher/launcher.hpp"
#include "launcher/launcher_look.hpp"
#include "menus/menu_tables.hpp"

namespace brakken::launcher {

namespace {

const char* const CHARACTER_PROPERTY = "character";

QString cell_style(bool selected) {
    const char* fill = selected ? SEL_FILL : PANEL;
    return QString::fromStdString(fmt::format(
        "QFrame#cell {{ background: {0}; border: {1}px solid {2}; }} QLabel {{ background: {0}; color: {3}; border: none; }}",
        fill, selected ? 2 : 1, selected ? ACCENT : LINE, TXT));
}

}  // namespace

std::optional<QPixmap> Launcher::icon_for(const std::string& name, int w) {
    if (const auto it = icons.find(name); it != icons.end()) return it->second;
    std::optional<QPixmap> picture;
    const std::filesystem::path file = core::data_path("templates/chars/" + name + ".png");
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        if (const auto bgr = core::read_image(file); bgr && !bgr->empty()) {
            cv::Mat rgb, scaled;
            cv::cvtColor(*bgr, rgb, cv::COLOR_BGR2RGB);
            const int h = bgr->rows * w / bgr->cols;
            cv::resize(rgb, scaled, cv::Size(w, h), 0, 0, cv::INTER_NEAREST);
            const QImage view(scaled.data, scaled.cols, scaled.rows, static_cast<qsizetype>(scaled.step),
                              QImage::Format_RGB888);
            picture = QPixmap::fromImage(view.copy());
        } else {
            say(fmt::format("[Warning] Could not read the picture {}", core::path_utf8(file)));
        }
    }
    icons[name] = picture;
    return picture;
}

Cell Launcher::make_cell(QWidget* parent, const std::string& name, int row, int col) {
    Cell cell;
    cell.frame = new QFrame(parent);
    cell.frame->setObjectName("cell");
    cell.frame->setFixedSize(CELL_W, CELL_H);
    cell.frame->setCursor(Qt::PointingHandCursor);
    auto* box = new QVBoxLayout(cell.frame);
    box->setContentsMargins(0, 8, 0, 0);
    box->setSpacing(2);
    box->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    cell.icon = new QLabel;
    cell.icon->setObjectName("icon");
    if (const auto picture = icon_for(name)) cell.icon->setPixmap(*picture);
    else cell.icon->hide();
    box->addWidget(cell.icon, 0, Qt::AlignHCenter);

    cell.text = new QLabel(QString::fromStdString(menus::char_label(name)));
    cell.text->setObjectName("text");
    cell.text->setFont(ui_font(9));
    box->addWidget(cell.text, 0, Qt::AlignHCenter);

    for (QWidget* w : {static_cast<QWidget*>(cell.frame), static_cast<QWidget*>(cell.icon), static_cast<QWidget*>(cell.text)}) {
        w->setProperty(CHARACTER_PROPERTY, QString::fromStdString(name));
        w->installEventFilter(this);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(parent->layout())) grid->addWidget(cell.frame, row, col);
    cell.frame->setStyleSheet(cell_style(false));
    return cell;
}

void Launcher::select_character(const std::string& name) {
    character = name;
    shared_->character.set(name);
    for (auto& [cell_name, cell] : cells) cell.frame->setStyleSheet(cell_style(cell_name == name));
}

bool Launcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QVariant name = watched->property(CHARACTER_PROPERTY);
        if (mouse->button() == Qt::LeftButton && name.isValid()) {
            select_character(name.toString().toStdString());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace brakken::launcher
