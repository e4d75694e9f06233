/*
 * Holds files open as editor tabs and carries their text between disk and widget. Decoding records
 * the byte order mark, the encoding and the line ends of a file, and encoding for a save applies
 * them again. documents_ maps each editor to its record, and paths are normalized before they are
 * compared. Reports from the file watcher are gathered for a moment and then checked by content
 * hash, so the editor's own saves do not count as outside changes. Questions to the user run an
 * event loop, so editors and tabs are looked up again after them.
 */
#include "document_tabs.h"

#include "workingcopy/files_tool.h"

#include <algorithm>

#include "code_editor.h"
#include "platform/ui/message_box.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

namespace orvix::ide {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// How long a change report waits, so that a writer is likely done with the file.
constexpr int kChangeDelayMs = 150;

QByteArray Hash(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the old content intact. The and-chain stops at the first failure, and errorString()
    // then tells about that step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Binary as the add-in's file check says, unless the only fault is bytes that are not
// UTF-8: such a file is Latin-1 text, which the editor shows and writes back faithfully.
bool IsBinary(const QString& path, const QByteArray& bytes) {
    std::string label;
    if (CFilesTool::CheckTextFile(path.toStdString(), false, &label) || label != "Binary")
        return false;
    // Looks for control characters that text does not use: a zero byte or 0x7F makes the file
    // binary, while tab, line ends and form feed do not. Bytes from 0x80 up are ignored, so a lone
    // 0xE9, an accented letter in Latin-1, still counts as text.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
    });
}

} // namespace

// Gives each file one spelling, so "src/../a.txt" and "a.txt" lead to the same tab. Symbolic links
// are not resolved: a link and its target are two documents.
QString NormalDocumentPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

DocumentTabs::DocumentTabs(QWidget* parent) : QTabWidget(parent), saver_(WriteFileBytes) {
    setObjectName("documents");
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (const Document* d = document(widget(index)))
            closeDocument(d->path);
    });
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 once the last tab has gone, and the signal then carries an empty path.
        const Document* d = index < 0 ? nullptr : document(widget(index));
        emit currentDocumentChanged(d ? d->path : QString());
    });
    changeTimer_.setSingleShot(true);
    changeTimer_.setInterval(kChangeDelayMs);
    connect(&changeTimer_, &QTimer::timeout, this, &DocumentTabs::checkChangedFiles);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DocumentTabs::fileChanged);
}

void DocumentTabs::fileChanged(const QString& path) {
    changed_.insert(path);
    // Starting a running timer begins its delay again, so a burst of reports leads to one check,
    // 150 ms after the last of them.
    changeTimer_.start();
}

void DocumentTabs::checkChangedFiles() {
    changeTimer_.stop();
    if (checking_) {
        // A question is open: the new reports are looked at after it.
        changeTimer_.start();
        return;
    }
    checking_ = true;
    // The set is emptied before the loop. Reports that come in while a question is open gather in
    // the new set and wait for the next check.
    const QSet<QString> paths = std::exchange(changed_, {});
    for (const QString& path : paths) {
        CodeEditor* e = editor(path);
        if (!e)
            continue;
        // A file replaced by a new one (as CVS and our own saves do) is watched anew.
        watcher_.removePath(path);
        watcher_.addPath(path);
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            continue; // gone for now: the editor keeps the text
        const QByteArray disk = file.readAll();
        Document& d = documents_[e];
        const QByteArray hash = Hash(disk);
        // The same content as last read or written: one of our own saves, or a file that was only
        // touched.
        if (hash == d.diskHash)
            continue;
        // Stored before the question is asked, so a user who answers No is not asked again about
        // the same content.
        d.diskHash = hash;
        QByteArray mine;
        QString ignored;
        // The editor would write exactly what is on disk, so there is nothing to load and only the
        // modified mark goes.
        if (bytes(path, mine, ignored) && mine == disk) {
            e->document()->setModified(false);
            continue;
        }
        if (e->document()->isModified()) {
            setCurrentIndex(indexOf(path));
            platform::MessageBoxRequest request;
            request.text = QString("%1 has been changed outside the editor.\n\nReload it and "
                                   "lose your changes?")
                               .arg(path)
                               .toStdString();
            request.caption = "File changed";
            request.buttons = platform::MessageButtons::YesNo;
            request.icon = platform::MessageIcon::Question;
            const bool yes =
                platform::ui::ShowMessageBox(request, this) == platform::MessageAnswer::Yes;
            // After the question neither the editor pointer nor the record reference from above
            // can be relied on. The editor is searched again here, and reload() fetches the record
            // for itself.
            e = editor(path); // closed meanwhile?
            if (!yes || !e)
                continue;
        }
        reload(*e, disk);
    }
    checking_ = false;
}

void DocumentTabs::reload(CodeEditor& e, const QByteArray& disk) {
    Document& d = documents_[&e];
    // Decode also renews the encoding and line-end flags in the record, so the next save follows
    // the new file and not the one first opened.
    const QString text = Decode(disk, d);
    const QTextCursor old = e.textCursor();
    const int line = old.blockNumber();
    const int column = old.positionInBlock();
    const int scroll = e.verticalScrollBar()->value();
    QTextCursor all(e.document());
    // The whole text is replaced as one edit, which keeps the undo history: a single undo brings
    // back the text from before the reload. setPlainText() would clear that history.
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
    e.document()->setModified(false);
    // Line and column are limited to what the new text has. A block's length counts its separator,
    // hence the - 1. From line index 10, column 20, a new text of five lines ending in "abc" puts
    // the cursor at line index 4, column 3.
    QTextCursor back(e.document()->findBlockByNumber(std::min(line, e.blockCount() - 1)));
    back.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                      std::min(column, back.block().length() - 1));
    e.setTextCursor(back);
    // Comes after setTextCursor, which may scroll to bring the cursor into view.
    e.verticalScrollBar()->setValue(scroll);
}

const DocumentTabs::Document* DocumentTabs::document(const QWidget* editor) const {
    auto it = documents_.find(editor);
    return it == documents_.end() ? nullptr : &*it;
}

// Compares the path as it is, so callers pass a normalized one. Tabs without a record are passed
// over.
int DocumentTabs::indexOf(const QString& path) const {
    for (int i = 0; i < count(); ++i)
        if (const Document* d = document(widget(i)); d && d->path == path)
            return i;
    return -1;
}

CodeEditor* DocumentTabs::editor(const QString& path) const {
    const int index = indexOf(NormalDocumentPath(path));
    return index < 0 ? nullptr : static_cast<CodeEditor*>(widget(index));
}

bool DocumentTabs::openDocument(const QString& rawPath, QString& error) {
    const QString path = NormalDocumentPath(rawPath);
    // A file that is already open is only brought to the front. It is not read again, so unsaved
    // changes stay.
    if (int index = indexOf(path); index >= 0) {
        setCurrentIndex(index);
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    Document d;
    d.path = path;
    const QByteArray disk = file.readAll();
    const QString text = Decode(disk, d);
    d.diskHash = Hash(disk);
    d.binary = IsBinary(path, disk);
    auto* editor = new CodeEditor(this);
    editor->setObjectName("editor:" + path);
    editor->setPlainText(text);
    editor->setReadOnly(d.binary);
    editor->document()->setModified(false);
    // The record must be in place before addTab, because adding the first tab makes it current and
    // the handler for that looks the document up. The modified mark is cleared before connecting,
    // so opening a file does not report a modification.
    documents_.insert(editor, d);
    connect(editor->document(), &QTextDocument::modificationChanged, this,
            [this, editor](bool modified) {
                const Document* doc = document(editor);
                // A closed editor lives on until the event loop deletes it, but its record has
                // already gone; a late signal from it ends here.
                if (!doc)
                    return;
                updateTitle(indexOf(doc->path));
                emit modificationChanged(doc->path, modified);
            });
    watcher_.addPath(path);
    const int index = addTab(editor, QFileInfo(path).fileName());
    setTabToolTip(index, d.binary ? path + "\nA binary file: shown read-only, never saved." : path);
    updateTitle(index);
    emit documentOpened(path);
    setCurrentIndex(index);
    return true;
}

QString DocumentTabs::Decode(const QByteArray& bytes, Document& d) {
    d.bom = bytes.startsWith(kUtf8Bom);
    d.latin1 = false;
    // The mark is taken off here and put back on saving; anything after it stays as it is.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(d.bom ? bytes.mid(3) : bytes);
    // One invalid sequence turns the whole file to Latin-1, where every byte is a character of its
    // own. The original bytes are decoded again, including a leading mark, which is now ordinary
    // text; bom is therefore cleared, or saving would write the mark twice.
    if (utf8.hasError()) {
        d.bom = false;
        d.latin1 = true;
        text = QString::fromLatin1(bytes);
    }
    // The editor's text has plain "\n" line ends. The flag tells bytes() to write "\r\n" again.
    d.crlf = text.contains(QLatin1String("\r\n"));
    if (d.crlf)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

void DocumentTabs::updateTitle(int index) {
    if (index < 0)
        return;
    auto* editor = static_cast<CodeEditor*>(widget(index));
    const Document* d = document(editor);
    if (!d)
        return;
    QString title = QFileInfo(d->path).fileName();
    if (d->binary)
        title += " [binary, read-only]";
    if (editor->document()->isModified())
        title += " *";
    setTabText(index, title);
}

bool DocumentTabs::bytes(const QString& rawPath, QByteArray& out, QString& error) const {
    const QString path = NormalDocumentPath(rawPath);
    const int index = indexOf(path);
    if (index < 0) {
        error = QString("%1 is not open").arg(path);
        return false;
    }
    const Document* d = document(widget(index));
    // The raw text: toPlainText() would turn no-break spaces into plain ones.
    QString text = static_cast<CodeEditor*>(widget(index))->document()->toRawText();
    // The raw text separates blocks with U+2029. It has to become "\n" first, because the step for
    // "\r\n" below looks for that: two blocks "a" and "b" become "a\nb" and then "a\r\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (d->crlf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (d->latin1) {
        // toLatin1() would silently replace a character it cannot hold, so the first one above
        // U+00FF stops the encoding with an error. The code is padded to four digits: 0x100 is
        // shown as U+0100.
        for (const QChar c : std::as_const(text))
            if (c.unicode() > 0xFF) {
                error = QString("the file is stored in Latin-1, which cannot hold the "
                                "character %1 (U+%2)")
                            .arg(c)
                            .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0'));
                return false;
            }
        out = text.toLatin1();
        return true;
    }
    out = d->bom ? QByteArray(kUtf8Bom) + text.toUtf8() : text.toUtf8();
    return true;
}

bool DocumentTabs::isModified(const QString& path) const {
    CodeEditor* e = editor(path);
    return e && e->document()->isModified();
}

bool DocumentTabs::isReadOnly(const QString& path) const {
    const QFileInfo info(NormalDocumentPath(path));
    // The mode's bits only: WriteUser says what the system allows this user.
    constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // The mode bits are tested as well because a privileged user may write to a file that has none
    // of them set; such a file still counts as read-only here. A file that does not exist does
    // not, so a deleted one can be saved again.
    return info.exists() && (!info.isWritable() || !(info.permissions() & kWrite));
}

bool DocumentTabs::isBinary(const QString& path) const {
    const CodeEditor* e = editor(NormalDocumentPath(path));
    const Document* d = e ? document(e) : nullptr;
    return d && d->binary;
}

// Tells in advance why a save would be refused; an empty result means that no reason was found.
// The last test encodes the text as a trial and throws the bytes away.
QString DocumentTabs::saveProblem(const QString& path) const {
    if (isBinary(path))
        return "the file is binary and is never written from the editor";
    if (isReadOnly(path))
        return "the file is read-only";
    QByteArray ignored;
    QString error;
    return bytes(path, ignored, error) ? QString() : error;
}

QStringList DocumentTabs::modifiedPaths() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (const Document* d = document(widget(i));
            d && static_cast<CodeEditor*>(widget(i))->document()->isModified())
            out << d->path;
    return out;
}

bool DocumentTabs::saveDocument(const QString& rawPath) {
    const QString path = NormalDocumentPath(rawPath);
    CodeEditor* e = editor(path);
    if (!e)
        return false;
    QString error = saveProblem(path);
    QByteArray encoded;
    // The tests run from left to right and stop at the first failure, so error holds the reason of
    // that step, and nothing is written unless the text could be encoded.
    if (!error.isEmpty() || !bytes(path, encoded, error) || !saver_(path, encoded, error)) {
        platform::MessageBoxRequest request;
        request.text = QString("Cannot save %1: %2").arg(path, error).toStdString();
        request.caption = "Save";
        request.icon = platform::MessageIcon::Error;
        platform::ui::ShowMessageBox(request, this);
        return false;
    }
    // The watcher will report this write too. With the new hash stored, checkChangedFiles() finds
    // nothing changed.
    documents_[e].diskHash = Hash(encoded);
    e->document()->setModified(false);
    return true;
}

bool DocumentTabs::saveCurrent() {
    const QString path = currentPath();
    // Having no current document counts as success, since nothing is left unsaved.
    return path.isEmpty() || saveDocument(path);
}

bool DocumentTabs::saveAll() {
    bool ok = true;
    // saveDocument stands to the left of &&, so the remaining files are still saved after one has
    // failed.
    for (const QString& path : modifiedPaths())
        ok = saveDocument(path) && ok;
    return ok;
}

void DocumentTabs::refreshSavedState() {
    for (const QString& path : modifiedPaths()) {
        QFile file(path);
        QByteArray text;
        QString error;
        // Clears the modified mark where the disk already holds what the editor would write, for
        // instance after something else wrote the same text. A text that cannot be encoded stays
        // modified.
        if (file.open(QIODevice::ReadOnly) && bytes(path, text, error) && file.readAll() == text) {
            CodeEditor* e = editor(path);
            documents_[e].diskHash = Hash(text);
            e->document()->setModified(false);
        }
    }
}

bool DocumentTabs::closeDocument(const QString& rawPath, bool ask) {
    const QString path = NormalDocumentPath(rawPath);
    const int index = indexOf(path);
    // A path that is not open counts as closed.
    if (index < 0)
        return true;
    CodeEditor* e = static_cast<CodeEditor*>(widget(index));
    if (ask && e->document()->isModified()) {
        setCurrentIndex(index);
        platform::MessageBoxRequest request;
        request.text =
            QString("Save the changes to %1?").arg(QFileInfo(path).fileName()).toStdString();
        request.caption = "Save changes";
        request.buttons = platform::MessageButtons::YesNoCancel;
        request.icon = platform::MessageIcon::Question;
        const platform::MessageAnswer answer = platform::ui::ShowMessageBox(request, this);
        if (answer == platform::MessageAnswer::Cancel)
            return false;
        // Yes closes only after a successful save, so a failed one keeps the tab and its text. No
        // goes on and drops the changes.
        if (answer == platform::MessageAnswer::Yes && !saveDocument(path))
            return false;
        // The question ran an event loop: the tab may have moved or gone meanwhile.
        if (indexOf(path) < 0)
            return true;
    }
    // The index is asked for again, because the one from the start may no longer fit after the
    // question. removeTab does not delete the editor, so e stays valid for the steps below.
    removeTab(indexOf(path));
    documents_.remove(e);
    watcher_.removePath(path);
    // A report still waiting for this file is dropped with it.
    changed_.remove(path);
    // Deferred, because closing can start from a signal whose handlers are still running.
    e->deleteLater();
    emit documentClosed(path);
    return true;
}

bool DocumentTabs::closeAll(bool ask) {
    // paths() is a list of its own, so closing tabs does not disturb the loop. The first refusal
    // ends it, and tabs closed before that stay closed.
    for (const QString& path : paths())
        if (!closeDocument(path, ask))
            return false;
    return true;
}

QString DocumentTabs::currentPath() const {
    // There is no current widget when no tab is open, and the path is then empty.
    const Document* d = currentWidget() ? document(currentWidget()) : nullptr;
    return d ? d->path : QString();
}

QStringList DocumentTabs::paths() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (const Document* d = document(widget(i)))
            out << d->path;
    return out;
}

} // namespace orvix::ide
