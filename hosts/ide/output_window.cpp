#include "output_window.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orvix::ide {

namespace {
constexpr int kBatchIntervalMs = 30;
}

OutputWindow::OutputWindow(QWidget* parent)
    : QWidget(parent), selector_(new QComboBox(this)), stack_(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    selector_->setObjectName("paneSelector");
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(selector_, 0, Qt::AlignLeft);
    layout->addWidget(stack_, 1);
    connect(selector_, &QComboBox::currentIndexChanged, stack_, &QStackedWidget::setCurrentIndex);
    timer_.setInterval(kBatchIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &OutputWindow::flushPending);
    timer_.start();
}

void OutputWindow::append(const std::string& pane, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!pending_.empty() && pending_.back().pane == pane) {
        pending_.back().text += text;
        return;
    }
    pending_.push_back({pane, text});
}

void OutputWindow::activate(const std::string& pane) {
    std::lock_guard lock(mutex_);
    activatePending_ = pane;
}

QPlainTextEdit* OutputWindow::paneView(const QString& name) {
    auto it = panes_.find(name);
    if (it != panes_.end())
        return *it;
    auto* view = new QPlainTextEdit(stack_);
    view->setObjectName("pane:" + name);
    view->setReadOnly(true);
    view->setUndoRedoEnabled(false);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    stack_->addWidget(view);
    selector_->addItem(name);
    panes_.insert(name, view);
    return view;
}

void OutputWindow::flushPending() {
    std::vector<Chunk> chunks;
    std::string activateName;
    {
        std::lock_guard lock(mutex_);
        chunks.swap(pending_);
        activateName.swap(activatePending_);
    }
    int lines = 0;
    for (const auto& chunk : chunks) {
        QPlainTextEdit* view = paneView(QString::fromStdString(chunk.pane));
        QScrollBar* bar = view->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        cursor.insertText(QString::fromUtf8(chunk.text.data(), qsizetype(chunk.text.size())));
        cursor.endEditBlock();
        if (atEnd)
            bar->setValue(bar->maximum());
        lines += int(std::count(chunk.text.begin(), chunk.text.end(), '\n'));
    }
    if (!activateName.empty()) {
        QPlainTextEdit* view = paneView(QString::fromStdString(activateName));
        selector_->setCurrentIndex(stack_->indexOf(view));
    }
    if (lines)
        emit batchAppended(lines);
}

QString OutputWindow::paneText(const QString& pane) const {
    auto it = panes_.find(pane);
    return it == panes_.end() ? QString() : (*it)->toPlainText();
}

QString OutputWindow::currentPane() const {
    return selector_->currentText();
}

QStringList OutputWindow::paneNames() const {
    QStringList names;
    for (int i = 0; i < selector_->count(); ++i)
        names << selector_->itemText(i);
    return names;
}

} // namespace orvix::ide
