// The window's layout, look, menu bar and about box.

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "core/paths.hpp"
#include "launcher/launcher.hpp"
#include "launcher/launcher_look.hpp"
#include "menus/menu_tables.hpp"

namespace brakken::launcher {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Asks for six lines of the log font, however much room the window later gives it.
class LogPane final : public QPlainTextEdit {
public:
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {QPlainTextEdit::sizeHint().width(), 6 * fm.lineSpacing() + 12 + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

QPushButton* toolbar_button(const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(name);
    b->setFont(ui_font(11, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);  // a flat coloured button shows no focus frame
    // Ten characters of the button's font, plus the inner space on both sides.
    b->setFixedWidth(QFontMetrics(b->font()).horizontalAdvance(QLatin1Char('0')) * 10 + 2 * 6);
    return b;
}

QString button_style(const char* name, const char* fill, const char* pressed) {
    return qs(fmt::format("#{0} {{ background: {1}; color: #ffffff; border: none; padding: 6px; }}"
                          "#{0}:pressed {{ background: {2}; color: #ffffff; }}"
                          "#{0}:disabled {{ background: {1}; color: #e7ded1; }}",
                          name, fill, pressed));
}

QString window_style() {
    std::string s = fmt::format(
        "QMainWindow, #central, #body {{ background: {BG}; }}"
        "#toolbar {{ background: {TOOLBAR_BG}; border: 1px solid {LINE}; }}"
        "#hint {{ color: {DIMTXT}; background: {TOOLBAR_BG}; }}"
        "#separator {{ background: {LINE}; }}"
        "QGroupBox {{ background: {BG}; border: 1px solid {LINE}; margin-top: 10px; }}"
        "QGroupBox::title {{ subcontrol-origin: margin; left: 8px; padding: 0px; color: {TXT}; background: {BG}; }}"
        "#board {{ background: {PANEL}; }}"
        "QRadioButton {{ background: {BG}; color: {TXT}; }}"
        "#note {{ color: {DIMTXT}; background: {BG}; }}"
        "#log {{ background: #11161c; color: #cfd8e3; border: none; padding: 6px 8px; }}"
        "#runbar {{ background: {PANEL}; border: 1px solid {LINE}; border-bottom: none; }}"
        "#run_line {{ color: {TXT}; background: {PANEL}; }}"
        "#statusbar {{ background: {PANEL}; border: 1px solid {LINE}; }}"
        "#status {{ color: {DIMTXT}; background: {PANEL}; }}",
        fmt::arg("BG", BG), fmt::arg("PANEL", PANEL), fmt::arg("TOOLBAR_BG", TOOLBAR_BG), fmt::arg("LINE", LINE),
        fmt::arg("TXT", TXT), fmt::arg("DIMTXT", DIMTXT));
    return qs(s) + button_style("start_btn", "#2f9e5e", "#278050") + button_style("pause_btn", "#c9861f", "#a86e18") +
           button_style("stop_btn", "#c0392b", "#a5301f");
}

QGroupBox* group(const char* caption) {
    auto* g = new QGroupBox(QString::fromUtf8(caption));
    g->setFont(ui_font(10, true));
    return g;
}

}  // namespace

void Launcher::apply_theme() {
    for (const char* name : THEMES) {
        if (QStyleFactory::keys().contains(QString::fromLatin1(name), Qt::CaseInsensitive)) {
            QApplication::setStyle(QString::fromLatin1(name));
            break;
        }
    }
    setStyleSheet(window_style());
}

void Launcher::build_menu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setTearOffEnabled(false);
    file->addAction(QStringLiteral("Open logs folder"), this, &Launcher::open_logs_folder);
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    // Beside a full-size game the window would otherwise disappear behind it.
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->setTearOffEnabled(false);
    keep_on_top_action = view->addAction(QStringLiteral("Keep on top"));
    keep_on_top_action->setCheckable(true);
    connect(keep_on_top_action, &QAction::toggled, this, &Launcher::keep_on_top);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setTearOffEnabled(false);
    help->addAction(QStringLiteral("About"), this, &Launcher::show_about);
}

void Launcher::keep_on_top(bool on) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();  // a new window flag hides the window until it is shown again
}

void Launcher::show_about() {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(WINDOW_TITLE),
                    QStringLiteral("Vampire Survivors auto-play launcher\n\nF9: Toggle Start/Pause\nF10: Stop\n\n"
                                   "Runs continue automatically until game over (no revives left)."),
                    QMessageBox::Ok, this);
    box.setObjectName("about");
    box.setInformativeText(
        qs(fmt::format("Version {}\nRun logs: {}", BRAKKEN_VERSION, core::path_utf8(logs_folder()))));
    QPushButton* open_logs = box.addButton(QStringLiteral("Open logs folder"), QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButton() == open_logs) open_logs_folder();
}

void Launcher::build_ui() {
    setWindowTitle(QString::fromUtf8(WINDOW_TITLE));
    // For this and every later window; without a readable file the default icon stays.
    const QIcon icon(qs(core::path_utf8(core::data_path("app_icon.ico"))));
    if (!icon.availableSizes().isEmpty()) QApplication::setWindowIcon(icon);
    apply_theme();
    build_menu();

    auto* central = new QWidget;
    central->setObjectName("central");
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Toolbar
    auto* toolbar = new QFrame;
    toolbar->setObjectName("toolbar");
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(10, 8, 10, 8);
    tools->setSpacing(0);
    start_btn = toolbar_button("start_btn", "▶  Start");
    pause_btn = toolbar_button("pause_btn", "⏸  Pause");
    stop_btn = toolbar_button("stop_btn", "⏹  Stop");
    pause_btn->setEnabled(false);
    stop_btn->setEnabled(false);
    connect(start_btn, &QPushButton::clicked, this, &Launcher::on_start);
    connect(pause_btn, &QPushButton::clicked, this, &Launcher::on_pause);
    connect(stop_btn, &QPushButton::clicked, this, &Launcher::on_stop);
    tools->addWidget(start_btn);
    tools->addSpacing(6);
    tools->addWidget(pause_btn);
    tools->addSpacing(6);
    tools->addWidget(stop_btn);
    tools->addSpacing(12);
    auto* separator = new QFrame;
    separator->setObjectName("separator");
    separator->setFixedWidth(1);
    auto* separator_box = new QVBoxLayout;
    separator_box->setContentsMargins(0, 2, 0, 2);
    separator_box->addWidget(separator);
    tools->addLayout(separator_box);
    tools->addSpacing(12);
    auto* hint = new QLabel(QStringLiteral("Hotkeys:  F9 Start/Pause   ·   F10 Stop"));
    hint->setObjectName("hint");
    hint->setFont(ui_font(9));
    tools->addWidget(hint);
    tools->addStretch(1);
    outer->addWidget(toolbar);

    // Body
    auto* body = new QWidget;
    body->setObjectName("body");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(0);

    QGroupBox* characters = group(" Character ");
    auto* characters_box = new QVBoxLayout(characters);
    characters_box->setContentsMargins(10, 10, 10, 10);
    auto* board = new QWidget;
    board->setObjectName("board");
    board->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(board);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(8);  // 4 pixels on each side of every cell
    for (const auto& entry : menus::CHARACTERS) {
        const std::string name(entry.name);
        cells[name] = make_cell(board, name, entry.row, entry.column);
    }
    characters_box->addWidget(board);
    column->addWidget(characters);

    column->addSpacing(12);
    QGroupBox* maps = group(" Map ");
    auto* maps_box = new QHBoxLayout(maps);
    maps_box->setContentsMargins(10, 10, 10, 10);
    maps_box->setSpacing(18);
    stage_var = new QButtonGroup(this);
    for (const auto& entry : menus::MAPS) {
        auto* b = new QRadioButton(qs(menus::map_label(entry.name)));
        b->setFont(ui_font(10));
        b->setProperty("value", qs(entry.name));
        b->setChecked(entry.name == stage);
        stage_var->addButton(b);
        maps_box->addWidget(b);
    }
    maps_box->addStretch(1);
    column->addWidget(maps);

    column->addSpacing(10);
    auto* note = new QLabel(QStringLiteral("The arcana card is not re-picked - it keeps whatever was chosen last time.\n"
                                           "Runs continue automatically until game over (no revives left)."));
    note->setObjectName("note");
    note->setFont(ui_font(9));
    note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(note);

    column->addSpacing(12);
    QGroupBox* logs = group(" Log ");
    auto* logs_box = new QVBoxLayout(logs);
    logs_box->setContentsMargins(6, 6, 6, 6);
    log = new LogPane;
    log->setObjectName("log");
    log->setReadOnly(true);
    log->setFont(log_font(9));
    log->setFrameShape(QFrame::NoFrame);
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logs_box->addWidget(log);
    column->addWidget(logs, 1);
    outer->addWidget(body, 1);

    // Run line: the pass under way, once the worker has reported one.
    auto* run_bar = new QFrame;
    run_bar->setObjectName("runbar");
    auto* run_box = new QHBoxLayout(run_bar);
    run_box->setContentsMargins(10, 4, 10, 4);
    run_line = new QLabel;
    run_line->setObjectName("run_line");
    run_line->setFont(ui_font(9));
    run_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    run_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    run_box->addWidget(run_line);
    run_bar->hide();
    outer->addWidget(run_bar);

    // Status bar
    auto* status_bar = new QFrame;
    status_bar->setObjectName("statusbar");
    auto* status_box = new QHBoxLayout(status_bar);
    status_box->setContentsMargins(10, 4, 10, 4);
    status = new QLabel(QStringLiteral("Run the game windowed at 1600x900."));
    status->setObjectName("status");
    status->setFont(ui_font(9));
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_box->addWidget(status);
    outer->addWidget(status_bar);

    setCentralWidget(central);
    // The first stage button would otherwise open with a focus frame around it.
    log->setFocus();
    select_character(character);

    // Size and place
    if (layout()) layout()->activate();
    const QSize requested = sizeHint();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const Placement p = place_window(requested, s ? s->geometry().height() : requested.height() + 90);
    setMinimumSize(p.minimum);
    resize(p.size);
    move(p.x, p.y);
}

std::string Launcher::stage_value() const {
    const QAbstractButton* b = stage_var->checkedButton();
    return b ? b->property("value").toString().toStdString() : stage;
}

}  // namespace brakken::launcher
