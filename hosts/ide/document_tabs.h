// DocumentTabs holds the open documents: one tab per file with a plain-text editor, the file
// name as title with a "*" while it has unsaved changes, and the full path as tooltip. A file
// keeps its line ends (LF or CRLF), its encoding (UTF-8, else Latin-1) and a UTF-8 byte order
// mark when saved, so that saving an unchanged text writes the same bytes back.
//
// A file changed by someone else (a CVS update, say) is shown anew: at once when the editor
// has no changes (the old text stays one undo away), after asking when it has.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace orvix::ide {

class CodeEditor;

class DocumentTabs : public QTabWidget {
    Q_OBJECT
public:
    // Writes a document's bytes; false with a message when it could not.
    using Saver = std::function<bool(const QString& path, const QByteArray& bytes, QString& error)>;

    explicit DocumentTabs(QWidget* parent = nullptr);

    // Opens the file in a new tab, or shows its tab. False with a message when it cannot be
    // read. The path is made absolute.
    bool openDocument(const QString& path, QString& error);
    // Closes the tab; when ask is set and the text has changes, asks whether to save them
    // first. False when the user cancelled or saving failed.
    bool closeDocument(const QString& path, bool ask = true);
    bool closeAll(bool ask = true);

    // Saves through the saver (by default straight to the file). False with a message box
    // when writing failed or the file is read-only.
    bool saveDocument(const QString& path);
    bool saveCurrent();
    bool saveAll();

    // The text as it would be written: with the file's line ends and encoding. False with a
    // message when the encoding cannot hold the text (a Latin-1 file given other characters).
    [[nodiscard]] bool bytes(const QString& path, QByteArray& out, QString& error) const;
    bool isModified(const QString& path) const;
    // The file exists and nobody may write it (a CVS file to be edited first). Judged by
    // its permission bits, so that a user whom the system lets write anyway is stopped too.
    bool isReadOnly(const QString& path) const;
    // Why the document's text cannot be written, as far as can be told before writing; empty
    // when nothing stands in the way.
    QString saveProblem(const QString& path) const;
    // The add-in's file check calls the file binary: it is shown read-only, with a note in
    // its tab, and never written back.
    bool isBinary(const QString& path) const;
    QStringList modifiedPaths() const;
    // Clears the unsaved mark of every document whose file now holds exactly its text
    // (someone else saved it).
    void refreshSavedState();
    // Looks at once at the files that were reported changed (otherwise done shortly after
    // the report, once the writer is likely done).
    void checkChangedFiles();

    QString currentPath() const;
    QStringList paths() const;
    CodeEditor* editor(const QString& path) const;
    void setSaver(Saver saver) { saver_ = std::move(saver); }

signals:
    void currentDocumentChanged(const QString& path);
    void documentOpened(const QString& path);
    void documentClosed(const QString& path);
    void modificationChanged(const QString& path, bool modified);

private:
    struct Document {
        QString path;
        bool crlf = false;
        bool latin1 = false;
        bool bom = false;
        bool binary = false;
        QByteArray diskHash; // of the file's bytes as last read, written or looked at
    };

    // The file's bytes as text, noting the line ends and encoding in d.
    static QString Decode(const QByteArray& bytes, Document& d);

    int indexOf(const QString& path) const;
    const Document* document(const QWidget* editor) const;
    void fileChanged(const QString& path);
    // Puts the file's new bytes into the editor as one undoable change.
    void reload(CodeEditor& editor, const QByteArray& bytes);
    void updateTitle(int index);

    QHash<const QWidget*, Document> documents_;
    Saver saver_;
    QFileSystemWatcher watcher_;
    QSet<QString> changed_;
    QTimer changeTimer_;
    bool checking_ = false;
};

// Absolute, with "." and ".." folded; symbolic links are kept as named.
[[nodiscard]] QString NormalDocumentPath(const QString& path);

} // namespace orvix::ide
