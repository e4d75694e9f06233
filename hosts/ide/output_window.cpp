#include "output_window.h"

#include "output_highlighter.h"
#include "output_lines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace orvix::ide {

namespace {

// The view's property that holds whether it follows new output.
constexpr const char* kFollowProperty = "orvixFollow";
// The pane selector is at least this many characters wide.
constexpr int kMinimumSelectorLength = 12;
constexpr int kBatchIntervalMs = 30;
// One batch stops after this much work, so that the event loop keeps turning.
constexpr qint64 kBatchBudgetMs = 12;
// Text is inserted in slices of about this size (a few hundred lines).
constexpr std::size_t kSliceBytes = 32 * 1024;
// A line is inserted whole up to this size: a shown line with its cut note.
constexpr std::size_t kWholeLineBytes = LongLineCutter::kMaxShownLineBytes + 256;
// How far above a clicked line its run's header is looked for.
constexpr int kHeaderSearchLines = 200000;
// True for bytes of the form 10xxxxxx, which continue a character begun earlier. In C3 A9 the
// second byte gives A9 & C0 = 80 and matches; the lead byte gives C0 and does not.
bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Output is UTF-8; a line that is not (a Latin-1 log message, say) is shown as Latin-1, so
// that none of its characters is lost.
QString DecodeOutput(const std::string& text) {
    // Stateless makes a sequence cut off at the end of the input count as an error instead of
    // being held back for a next call. Pure UTF-8, the common case, is done after this single
    // pass.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError())
        return out;
    out.clear();
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        // The line keeps its "\n", so joining the decoded lines gives back every line end; a last
        // line without one runs to the end of the text.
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
    : QWidget(parent), selector_(new QComboBox(this)), followButton_(new QToolButton(this)),
      findBox_(new QLineEdit(this)), stack_(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    selector_->setObjectName("paneSelector");
    // Wide enough for the longest pane name (see paneView), without the size adjustment
    // that AdjustToContents makes on a timer after every new name.
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    selector_->setMinimumContentsLength(kMinimumSelectorLength);
    selector_->setToolTip(tr("Show output from"));
    bar->addWidget(selector_);

    followButton_->setObjectName("followOutput");
    followButton_->setText(tr("Follow"));
    followButton_->setCheckable(true);
    followButton_->setChecked(true);
    followButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    followButton_->setToolTip(
        tr("Checked while the pane follows new output; click to go to its end"));
    bar->addWidget(followButton_);
    connect(followButton_, &QToolButton::clicked, this, [this] {
        if (QPlainTextEdit* view = shownView())
            setFollowing(*view, true);
        updateFollowButton();
    });

    auto* clearButton = new QToolButton(this);
    clearButton->setObjectName("clearPane");
    clearButton->setText(tr("Clear"));
    clearButton->setToolTip(tr("Clear the pane"));
    bar->addWidget(clearButton);
    connect(clearButton, &QToolButton::clicked, this, [this] {
        const QString pane = currentPane();
        if (pane.isEmpty())
            return;
        clear(pane.toStdString());
        flushPending();
        emit paneCleared(pane);
    });
    bar->addStretch(1);

    findBox_->setObjectName("findText");
    findBox_->setPlaceholderText(tr("Find (Ctrl+F)"));
    // The clear button shows only while there is text; its image is costly to make, so it
    // is made when the first text is typed rather than at every start.
    connect(findBox_, &QLineEdit::textChanged, this, [this] {
        if (!findBox_->isClearButtonEnabled())
            findBox_->setClearButtonEnabled(true);
    });
    findBox_->setMaximumWidth(260);
    findBox_->installEventFilter(this);
    bar->addWidget(findBox_);
    auto* previous = new QToolButton(this);
    previous->setObjectName("findPrevious");
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(tr("Find previous (Shift+F3)"));
    bar->addWidget(previous);
    auto* next = new QToolButton(this);
    next->setObjectName("findNext");
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(tr("Find next (F3)"));
    bar->addWidget(next);
    connect(previous, &QToolButton::clicked, this, [this] { findPrevious(); });
    connect(next, &QToolButton::clicked, this, [this] { findNext(); });
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { findNext(); });

    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Find, [this] {
        findBox_->setFocus(Qt::ShortcutFocusReason);
        findBox_->selectAll();
    });
    shortcut(QKeySequence::FindNext, [this] { findNext(); });
    shortcut(QKeySequence::FindPrevious, [this] { findPrevious(); });

    layout->addLayout(bar);
    layout->addWidget(stack_, 1);
    connect(selector_, &QComboBox::currentIndexChanged, stack_, [this](int index) {
        stack_->setCurrentIndex(index);
        updateFollowButton();
    });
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
    // Cut as it comes, so that a line's hidden part is never even held.
    std::string shown = cutters_[pane].Shown(text);
    if (shown.empty())
        return;
    if (!pending_.empty() && pending_.back().kind == Chunk::Text && pending_.back().pane == pane) {
        pending_.back().text += shown;
        return;
    }
    pending_.push_back({Chunk::Text, pane, std::move(shown)});
}

void OutputWindow::activate(const std::string& pane) {
    std::lock_guard lock(mutex_);
    pending_.push_back({Chunk::Activate, pane, {}});
}

void OutputWindow::clear(const std::string& pane) {
    std::lock_guard lock(mutex_);
    cutters_[pane].Reset();
    pending_.push_back({Chunk::Clear, pane, {}});
}

bool OutputWindow::idle() const {
    std::lock_guard lock(mutex_);
    // A partly shown chunk stays in the queue until its last byte is taken, so this stays false
    // until then.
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
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view->setFont(font);
    // cvs lines its columns up with tabs at every 8th character.
    view->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 8);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    new OutputHighlighter(view->document());
    view->viewport()->installEventFilter(this);
    view->viewport()->setMouseTracking(true);
    // Following is the pane's own state, changed only where its scroll position is moved by
    // somebody else: the view grows after new text only once it is laid out (a long line
    // brings the horizontal scroll bar), and that must not leave the end behind.
    view->setProperty(kFollowProperty, true);
    QScrollBar* bar = view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, view, bar](int value) {
        if (!scrolling_)
            view->setProperty(kFollowProperty, value == bar->maximum());
        updateFollowButton();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, view] {
        if (view->property(kFollowProperty).toBool())
            setFollowing(*view, true);
        updateFollowButton();
    });
    stack_->addWidget(view);
    selector_->addItem(name);
    const QFontMetrics metrics = selector_->fontMetrics();
    const int unit = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    const int needed = (metrics.horizontalAdvance(name) + unit - 1) / unit;
    if (needed > selector_->minimumContentsLength())
        selector_->setMinimumContentsLength(needed);
    panes_.insert(name, view);
    return view;
}

QPlainTextEdit* OutputWindow::shownView() const {
    return qobject_cast<QPlainTextEdit*>(stack_->currentWidget());
}

bool OutputWindow::following() const {
    const QPlainTextEdit* view = shownView();
    return !view || view->property(kFollowProperty).toBool();
}

void OutputWindow::setFollowing(QPlainTextEdit& view, bool follow) {
    view.setProperty(kFollowProperty, follow);
    if (!follow)
        return;
    QScrollBar* bar = view.verticalScrollBar();
    const bool before = scrolling_;
    scrolling_ = true;
    bar->setValue(bar->maximum());
    scrolling_ = before;
}

void OutputWindow::updateFollowButton() {
    followButton_->setChecked(following());
}

bool OutputWindow::find(const QString& typed, bool backward) {
    const QString text = typed.isEmpty() ? findBox_->text() : typed;
    QPlainTextEdit* view = shownView();
    if (!view || text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    const QTextDocument* document = view->document();
    // Starts after the current selection, or before it when going backward, so repeating the
    // search steps from match to match. Without FindCaseSensitively, case is ignored.
    QTextCursor found = document->find(text, view->textCursor(), flags);
    if (found.isNull()) {
        // Wrap around once, as editors do.
        QTextCursor start(view->document());
        if (backward)
            start.movePosition(QTextCursor::End);
        // This second pass covers the whole document, so a sole match that is already selected is
        // found again and counts as a hit.
        found = document->find(text, start, flags);
    }
    const bool hit = !found.isNull();
    findBox_->setStyleSheet(hit ? QString() : QStringLiteral("QLineEdit { color: #c01c28; }"));
    if (hit) {
        // Showing the match may scroll away from the end; the pane then stops following and the
        // Follow button is unchecked through valueChanged.
        view->setTextCursor(found);
        view->ensureCursorVisible();
    }
    return hit;
}

bool OutputWindow::findNext(const QString& text) {
    return find(text, false);
}

bool OutputWindow::findPrevious(const QString& text) {
    return find(text, true);
}

namespace {

// Resolves a relative name against the nearest run header above it, since a pane can hold several
// runs with different folders. Below a header naming "/src/app", the line "U src/main.c" gives
// "/src/app/src/main.c".
QString FileOfBlock(const QTextBlock& block) {
    const QString text = block.text();
    const FileNameSpan span = FindFileName(text);
    if (span.length == 0)
        return {};
    const QString name = text.mid(span.start, span.length);
    QString path = name;
    if (QDir::isRelativePath(name)) {
        QString folder;
        QTextBlock above = block;
        for (int i = 0; i < kHeaderSearchLines && above.isValid() && folder.isEmpty(); ++i) {
            folder = RunDirectory(above.text());
            above = above.previous();
        }
        // Without a header the name would be resolved against the program's own working directory
        // and could open an unrelated file.
        if (folder.isEmpty())
            return {};
        path = QDir(folder).filePath(name);
    }
    const QFileInfo info(path);
    // Folders and files that are gone, such as one reported as removed, give an empty result.
    return info.isFile() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

} // namespace

QString OutputWindow::fileAtLine(const QString& pane, int line) const {
    auto it = panes_.find(pane);
    if (it == panes_.end())
        return {};
    // Lines count from 0. A number outside the document gives an invalid block with empty text,
    // which names no file.
    return FileOfBlock((*it)->document()->findBlockByNumber(line));
}

QString OutputWindow::fileAt(QPlainTextEdit& view, const QPoint& viewportPos) const {
    const QTextCursor cursor = view.cursorForPosition(viewportPos);
    const QTextBlock block = cursor.block();
    const FileNameSpan span = FindFileName(block.text());
    const int column = cursor.positionInBlock();
    // The column is a gap between characters, so the end is included: the right half of the last
    // letter maps to it. For "U a.c" the span is 2 with length 3, and columns 2 to 5 count as the
    // name.
    if (span.length == 0 || column < span.start || column > span.start + span.length)
        return {};
    return FileOfBlock(block);
}

bool OutputWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == findBox_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            findPrevious();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (QPlainTextEdit* view = shownView())
                view->setFocus();
            return true;
        }
        return false;
    }
    QPlainTextEdit* view = shownView();
    if (!view || watched != view->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QString line = view->cursorForPosition(mouse->position().toPoint()).block().text();
        const bool onLink = mouse->buttons() == Qt::NoButton && FindFileName(line).length > 0;
        view->viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click, not the end of a selection.
        if (mouse->button() == Qt::LeftButton && !view->textCursor().hasSelection()) {
            const QString path = fileAt(*view, mouse->position().toPoint());
            if (!path.isEmpty())
                emit fileLinkActivated(path);
        }
    }
    return QWidget::eventFilter(watched, event);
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
        // A longer line goes in whole, as far as it is there: added to in pieces, its block
        // would be laid out again for every piece.
        const std::size_t whole = std::min(left, kWholeLineBytes);
        const std::size_t end = nl != std::string::npos && nl >= frontOffset_
                                    ? std::string::npos
                                    : front.text.find('\n', frontOffset_ + take);
        if (nl != std::string::npos && nl >= frontOffset_) {
            take = nl + 1 - frontOffset_;
        } else if (end != std::string::npos && end < frontOffset_ + whole) {
            take = end + 1 - frontOffset_;
        } else {
            take = whole;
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
        setFollowing(*view, true);
        updateFollowButton();
        return 0;
    case Chunk::Text:
        break;
    }
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(DecodeOutput(slice.text));
    if (view->property(kFollowProperty).toBool())
        setFollowing(*view, true);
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
        // Checked after each slice, so a batch makes progress even when one slice uses up the
        // budget. At 5 ms a slice it stops after the third, at 15 ms.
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
    // Each round is a full batch with its own batchAppended; the loop ends once a batch leaves
    // nothing queued.
    while (flushBatch()) {
    }
}

QString OutputWindow::paneText(const QString& pane) const {
    auto it = panes_.find(pane);
    // Text still in the queue is not included; call flushPending first when it matters.
    return it == panes_.end() ? QString() : (*it)->toPlainText();
}

int OutputWindow::paneLineCount(const QString& pane) const {
    auto it = panes_.find(pane);
    if (it == panes_.end())
        return 0;
    // The document always holds one block more than the text has line ends.
    const QTextDocument* doc = (*it)->document();
    // An unfinished last line is not counted: "a\nb\n" has 3 blocks and gives 2, "a\nb" has 2 and
    // gives 1.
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
    // An unknown name gives -1 and is ignored, not created. The switch is immediate, so an
    // activation still in the queue takes effect after it.
    const int index = selector_->findText(pane);
    if (index >= 0)
        selector_->setCurrentIndex(index);
}

} // namespace orvix::ide
