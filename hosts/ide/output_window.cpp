#include "output_window.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace orvix::ide {

namespace {
constexpr int kBatchIntervalMs = 30;
// One batch stops after this much work, so that the event loop keeps turning.
constexpr qint64 kBatchBudgetMs = 12;
// Text is inserted in slices of about this size (a few hundred lines).
constexpr std::size_t kSliceBytes = 32 * 1024;
bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Output is UTF-8; a line that is not (a Latin-1 log message, say) is shown as Latin-1, so
// that none of its characters is lost.
QString DecodeOutput(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError())
        return out;
    out.clear();
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        const QByteArrayView line(text.data() + begin, qsizetype(end - begin));
        QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = lineDecoder.decode(line);
        out += lineDecoder.hasError() ? QString::fromLatin1(line) : decoded;
        begin = end;
    }
    return out;
}

} // namespace

OutputWindow::OutputWindow(QWidget* parent)
    : QWidget(parent), selector_(new QComboBox(this)), stack_(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    selector_->setObjectName("paneSelector");
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    selector_->setMinimumContentsLength(12);
    selector_->setToolTip(tr("Show output from"));
    layout->addWidget(selector_, 0, Qt::AlignLeft);
    layout->addWidget(stack_, 1);
    connect(selector_, &QComboBox::currentIndexChanged, stack_, &QStackedWidget::setCurrentIndex);
    connect(selector_, &QComboBox::activated, this,
            [this](int index) { emit paneSelected(selector_->itemText(index)); });
    timer_.setInterval(kBatchIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A batch that left work behind comes back at once, after pending events.
        if (flushBatch())
            QTimer::singleShot(0, this, [this] { flushBatch(); });
    });
    timer_.start();
}

void OutputWindow::append(const std::string& pane, const std::string& text) {
    if (text.empty())
        return;
    std::lock_guard lock(mutex_);
    if (!pending_.empty() && pending_.back().kind == Chunk::Text && pending_.back().pane == pane) {
        pending_.back().text += text;
        return;
    }
    pending_.push_back({Chunk::Text, pane, text});
}

void OutputWindow::activate(const std::string& pane) {
    std::lock_guard lock(mutex_);
    pending_.push_back({Chunk::Activate, pane, {}});
}

void OutputWindow::clear(const std::string& pane) {
    std::lock_guard lock(mutex_);
    pending_.push_back({Chunk::Clear, pane, {}});
}

bool OutputWindow::idle() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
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
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    stack_->addWidget(view);
    selector_->addItem(name);
    panes_.insert(name, view);
    return view;
}

bool OutputWindow::takeSlice(Chunk& slice, std::size_t maxBytes) {
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return false;
    Chunk& front = pending_.front();
    if (front.kind != Chunk::Text) {
        slice = std::move(front);
        pending_.pop_front();
        return true;
    }
    const std::size_t left = front.text.size() - frontOffset_;
    std::size_t take = std::min(left, maxBytes);
    if (take < left) {
        // End the slice at a line end so that a line is never split between batches,
        // unless the line is longer than a slice.
        const std::size_t nl = front.text.rfind('\n', frontOffset_ + take - 1);
        if (nl != std::string::npos && nl >= frontOffset_) {
            take = nl + 1 - frontOffset_;
        } else {
            // Nor a character: a cut never falls inside a UTF-8 sequence.
            std::size_t cut = take;
            while (cut > 0 && IsUtf8Continuation(front.text[frontOffset_ + cut]))
                --cut;
            if (cut > 0)
                take = cut;
        }
    }
    slice.kind = Chunk::Text;
    slice.pane = front.pane;
    slice.text.assign(front.text, frontOffset_, take);
    frontOffset_ += take;
    if (frontOffset_ == front.text.size()) {
        pending_.pop_front();
        frontOffset_ = 0;
    }
    return true;
}

int OutputWindow::apply(const Chunk& slice) {
    QPlainTextEdit* view = paneView(QString::fromStdString(slice.pane));
    switch (slice.kind) {
    case Chunk::Activate:
        selector_->setCurrentIndex(stack_->indexOf(view));
        return 0;
    case Chunk::Clear:
        view->clear();
        return 0;
    case Chunk::Text:
        break;
    }
    QScrollBar* bar = view->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(DecodeOutput(slice.text));
    if (atEnd)
        bar->setValue(bar->maximum());
    return int(std::count(slice.text.begin(), slice.text.end(), '\n'));
}

bool OutputWindow::flushBatch() {
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    Chunk slice;
    bool more = false;
    while (takeSlice(slice, kSliceBytes)) {
        lines += apply(slice);
        if (clock.elapsed() >= kBatchBudgetMs) {
            more = !idle();
            break;
        }
    }
    if (lines)
        emit batchAppended(lines);
    return more;
}

void OutputWindow::flushPending() {
    while (flushBatch()) {
    }
}

QString OutputWindow::paneText(const QString& pane) const {
    auto it = panes_.find(pane);
    return it == panes_.end() ? QString() : (*it)->toPlainText();
}

int OutputWindow::paneLineCount(const QString& pane) const {
    auto it = panes_.find(pane);
    if (it == panes_.end())
        return 0;
    // The document always holds one block more than the text has line ends.
    const QTextDocument* doc = (*it)->document();
    return doc->isEmpty() ? 0 : doc->blockCount() - 1;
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

void OutputWindow::selectPane(const QString& pane) {
    const int index = selector_->findText(pane);
    if (index >= 0)
        selector_->setCurrentIndex(index);
}

} // namespace orvix::ide
