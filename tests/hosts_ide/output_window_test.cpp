/*
 * Drives the output window through its public calls with real widgets, and ends with one check of
 * the code editor's margin. Text goes in with append under a pane name, and flushPending then
 * brings what was appended into the pane, so the tests flush before they read paneText or look at
 * a view. Child widgets are reached by object name, which makes those names part of what the tests
 * rely on. App() comes first in each test, because Qt needs its application object before a widget
 * is built.
 */
#include "code_editor.h"
#include "ide_test_support.h"
#include "output_window.h"

#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

#include <thread>

namespace orvix::ide {
namespace {

using idetest::App;

TEST(OutputWindowTest, LinesFromManyThreadsArriveWholeAndInOrderPerThread) {
    App();
    OutputWindow window;
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> writers;
    // The thread number is captured by value: the loop variable goes on changing while the threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&window, t] {
            for (int i = 0; i < kLines; ++i)
                window.append("Orvix", "t" + std::to_string(t) + " " + std::to_string(i) + "\n");
        });
    // With the writers joined, each append has returned before the flush below, so the line count
    // does not depend on timing.
    for (auto& w : writers)
        w.join();
    window.activate("Orvix");
    window.flushPending();

    // The text ends with a line end, and SkipEmptyParts drops the empty piece after it, which
    // leaves 4 * 2000 = 8000 lines.
    const QStringList lines = window.paneText("Orvix").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // One counter per thread. How the threads' lines mix is not fixed, so the order is checked
    // within each thread alone.
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const QStringList parts = line.split(' ');
        // Two lines mixed together would give another number of parts. The test stops here then,
        // since parts[1] is read below.
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        // For "t3 17" this gives t = 3, and 17 must equal next[3], which then steps to 18.
        const int t = parts[0].mid(1).toInt();
        EXPECT_EQ(parts[1].toInt(), next[size_t(t)]++) << line.toStdString();
    }
    EXPECT_EQ(window.currentPane(), "Orvix");
}

TEST(OutputWindowTest, PanesAreSeparateAndSelectable) {
    App();
    OutputWindow window;
    // Build gets text before and after Orvix does, so its two lines must be joined without the
    // line that came between them.
    window.append("Build", "compiling\n");
    window.append("Orvix", "cvs update\n");
    window.append("Build", "done\n");
    window.flushPending();
    EXPECT_EQ(window.paneNames(), (QStringList{"Build", "Orvix"}));
    EXPECT_EQ(window.paneText("Build"), "compiling\ndone\n");
    EXPECT_EQ(window.paneText("Orvix"), "cvs update\n");
    // Asking for a pane that nothing was written to gives an empty text.
    EXPECT_EQ(window.paneText("Missing"), "");
    window.activate("Orvix");
    window.flushPending();
    EXPECT_EQ(window.currentPane(), "Orvix");
}

// The pane selector grows to show the longest pane name whole, and never shrinks below its
// minimum for short ones.
TEST(OutputWindowTest, ThePaneSelectorShowsTheLongestNameWhole) {
    App();
    OutputWindow window;
    window.show();
    auto* selector = window.findChild<QComboBox*>("paneSelector");
    ASSERT_TRUE(selector);
    window.append("Orvix", "a\n");
    window.flushPending();
    // The width with a short name alone is the lower bound for the longer names that follow.
    const int shortWidth = selector->sizeHint().width();
    // A name made of W alone needs far more room than its number of characters suggests, so a
    // width reckoned from an average character would fail here.
    for (const QString& name : {QString("Source Control - Subversion"),
                                QString("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                                QString("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii")}) {
        window.append(name.toStdString(), "b\n");
        window.flushPending();
        // The text field of a selector of the size it asks for.
        selector->resize(selector->sizeHint());
        QStyleOptionComboBox option;
        // initFrom copies the widget's rectangle into the option, and the style computes the field
        // from it, so the resize has to come before this.
        option.initFrom(selector);
        const QRect field = selector->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, selector);
        // The size hint also covers the frame and the arrow. Only the edit field shows the name,
        // so that part is compared with the width of the text.
        EXPECT_GE(field.width(), selector->fontMetrics().horizontalAdvance(name))
            << name.toStdString();
        EXPECT_GE(selector->sizeHint().width(), shortWidth);
    }
}

// Every character arrives: a line longer than a batch is not cut inside a character, and a
// line that is not UTF-8 is shown as Latin-1 beside the UTF-8 ones.
TEST(OutputWindowTest, NoCharacterIsLost) {
    App();
    OutputWindow window;
    std::string longLine;
    for (int i = 0; i < 50000; ++i)
        longLine += "\xC3\xA9"; // é
    // The leading x puts the two-byte characters at offsets 1, 3, 5 and so on, so a cut after any
    // even number of bytes would fall inside one of them.
    window.append("Orvix", "x" + longLine + "\n");
    // The byte E9 followed by a space is not valid UTF-8, which is what makes this line count as
    // Latin-1.
    window.append("Orvix", "caf\xE9 in Latin-1\n");
    window.append("Orvix", "caf\xC3\xA9 in UTF-8\n");
    window.flushPending();
    const QString text = window.paneText("Orvix");
    // A character cut in two would be decoded to the replacement character.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    // 50000 from the long line, one from the Latin-1 line and one from the UTF-8 line.
    EXPECT_EQ(text.count(QChar(0xE9)), 50002);
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("caf\xC3\xA9 in Latin-1\ncaf\xC3\xA9 in UTF-8\n")));
}

// A line too long to lay out is shown cut with its length, whatever pieces it came in;
// the lines around it are whole.
TEST(OutputWindowTest, ALineOfMoreThanAMebibyteIsShownCutSayingHowLongItWas) {
    App();
    OutputWindow window;
    constexpr std::size_t kMax = LongLineCutter::kMaxShownLineBytes;
    window.append("Orvix", "before\n");
    // None of the three pieces ends the line. The z below completes it at 3 * kMax + 1 bytes, so
    // the length has to be summed over several appends.
    for (int i = 0; i < 3; ++i)
        window.append("Orvix", std::string(kMax, 'y'));
    window.append("Orvix", "z\nafter\n");
    window.flushPending();
    const QStringList lines = window.paneText("Orvix").split(u'\n');
    ASSERT_EQ(lines.size(), 4); // and the empty text after the last line end
    EXPECT_EQ(lines[0], "before");
    // The line holds one-byte characters, so kMax bytes are also kMax characters of the QString.
    EXPECT_EQ(lines[1].size(), qsizetype(kMax + LongLineCutter::CutNote(3 * kMax + 1).size()));
    EXPECT_TRUE(lines[1].startsWith(QString(qsizetype(kMax), u'y') + " ... [line cut: " +
                                    QString::number(3 * kMax + 1) + " bytes long"))
        << lines[1].right(80).toStdString();
    EXPECT_EQ(lines[2], "after");
    // The line count leaves out the empty text after the last line end, which the split above does
    // count.
    EXPECT_EQ(window.paneLineCount("Orvix"), 3);

    // Clear starts afresh: the next line is not taken for the rest of the cut one.
    window.append("Orvix", std::string(kMax, 'y'));
    // There is no flush between the append and the clear, so text still waiting has to be dropped
    // along with what is shown.
    window.clear("Orvix");
    window.append("Orvix", "fresh\n");
    window.flushPending();
    EXPECT_EQ(window.paneText("Orvix"), "fresh\n");
}

// Finds a pane's view by its object name, "pane:" followed by the pane name. The result is null
// when the window has no such child.
QPlainTextEdit* PaneView(OutputWindow& window, const QString& pane) {
    return window.findChild<QPlainTextEdit*>("pane:" + pane);
}

TEST(OutputWindowTest, TabsStopEveryEightCharacters) {
    App();
    OutputWindow window;
    window.append("Orvix", "a\tb\n");
    window.flushPending();
    QPlainTextEdit* view = PaneView(window, "Orvix");
    ASSERT_NE(view, nullptr);
    const QFontMetricsF metrics(view->font());
    EXPECT_DOUBLE_EQ(view->tabStopDistance(), metrics.horizontalAdvance(' ') * 8);
    // Eight times the width of a space is eight columns only in a fixed-pitch font. QFontInfo
    // tells about the font really in use, not the one asked for.
    EXPECT_TRUE(QFontInfo(view->font()).fixedPitch());
}

// The pane keeps following the end while it is there, and stays where the reader scrolled to
// otherwise; the Follow button says which and brings the end back.
TEST(OutputWindowTest, FollowsNewOutputOnlyAtTheEnd) {
    App();
    OutputWindow window;
    // The window is small and shown, so that 500 lines do not fit and the scroll bar has a range
    // to move in.
    window.resize(400, 200);
    window.show();
    for (int i = 0; i < 500; ++i)
        window.append("Orvix", "line " + std::to_string(i) + "\n");
    window.flushPending();
    QPlainTextEdit* view = PaneView(window, "Orvix");
    auto* follow = window.findChild<QToolButton*>("followOutput");
    ASSERT_TRUE(view && follow);
    QScrollBar* bar = view->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(follow->isChecked());

    // Moving the bar away from the end, as a reader would, is what switches following off.
    bar->setValue(10);
    EXPECT_FALSE(window.following());
    EXPECT_FALSE(follow->isChecked());
    window.append("Orvix", "more\n");
    window.flushPending();
    EXPECT_EQ(bar->value(), 10);

    // The click alone has to bring the end back, before more output arrives.
    follow->click();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(follow->isChecked());
    window.append("Orvix", "and more\n");
    window.flushPending();
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A pane that follows keeps following when its view changes size after new text: a long
// line that brings the horizontal scroll bar, another pane shown meanwhile, runs that come
// one after another while the event loop lays them out.
TEST(OutputWindowTest, FollowStaysOnWhileTheViewLaysOutNewText) {
    App();
    OutputWindow window;
    window.resize(400, 200);
    window.show();
    QPlainTextEdit* view = nullptr;
    for (int run = 0; run < 3; ++run) {
        // The x runs are 600, 1200 and 1800 characters long, too wide for the 400 pixel window.
        // The horizontal scroll bar takes height from the view, which moves the maximum of the
        // vertical one.
        window.append("Orvix", "Orvix: cvs -z8 commit (" + std::to_string(run) + ") " +
                                   std::string(size_t(600 * (run + 1)), 'x') + "\n");
        for (int i = 0; i < 60; ++i)
            window.append("Orvix", "line " + std::to_string(i) + "\n");
        window.flushPending();
        // Runs the event loop, so that delayed layout happens while this pane is the shown one.
        // The second wait does the same after the pane comes back.
        QTest::qWait(30);
        window.activate("General");
        window.append("General", "a note\n");
        window.flushPending();
        window.activate("Orvix");
        window.flushPending();
        QTest::qWait(30);
        view = PaneView(window, "Orvix");
        ASSERT_TRUE(view);
        EXPECT_TRUE(window.following()) << run;
        EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum()) << run;
    }
}

TEST(OutputWindowTest, ClearEmptiesTheShownPaneAndSaysSo) {
    App();
    OutputWindow window;
    window.append("Orvix", "old\n");
    window.append("Build", "kept\n");
    window.activate("Orvix");
    window.flushPending();
    // The spy records from its creation on, so it is set up before the click.
    QSignalSpy cleared(&window, &OutputWindow::paneCleared);
    // The button works on the shown pane, here Orvix as activated above, and Build keeps its text.
    window.findChild<QToolButton*>("clearPane")->click();
    EXPECT_EQ(window.paneText("Orvix"), "");
    EXPECT_EQ(window.paneText("Build"), "kept\n");
    ASSERT_EQ(cleared.count(), 1);
    EXPECT_EQ(cleared.at(0).at(0).toString(), "Orvix");
    window.append("Orvix", "new\n");
    window.flushPending();
    EXPECT_EQ(window.paneText("Orvix"), "new\n");
}

TEST(OutputWindowTest, FindGoesForwardAndBackAndWraps) {
    App();
    OutputWindow window;
    window.append("Orvix", "alpha\nbeta main.c\ngamma\ndelta main.c\n");
    window.activate("Orvix");
    window.flushPending();
    QPlainTextEdit* view = PaneView(window, "Orvix");
    ASSERT_TRUE(window.findNext("main.c"));
    // Blocks count from 0, so the two matches are in blocks 1 and 3.
    EXPECT_EQ(view->textCursor().blockNumber(), 1);
    ASSERT_TRUE(window.findNext("main.c"));
    EXPECT_EQ(view->textCursor().blockNumber(), 3);
    ASSERT_TRUE(window.findNext("main.c")); // wraps to the first
    EXPECT_EQ(view->textCursor().blockNumber(), 1);
    ASSERT_TRUE(window.findPrevious("main.c")); // wraps to the last
    EXPECT_EQ(view->textCursor().blockNumber(), 3);
    EXPECT_EQ(view->textCursor().selectedText(), "main.c");
    // A text that occurs nowhere ends the search with false, even though searching wraps around.
    EXPECT_FALSE(window.findNext("absent"));
}

// File names of update and diff lines open the file, made absolute with the folder of the
// run they belong to.
TEST(OutputWindowTest, FileNamesOfARunResolveInItsFolder) {
    App();
    orvix::test::TempDir first;
    orvix::test::TempDir second;
    // Opening for writing creates the empty files. missing.c is left out on purpose, because a
    // name counts as a link only when the file exists.
    for (const std::string& path : {first.path() + "/main.c", second.path() + "/main.c"})
        QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
    OutputWindow window;
    window.append("Orvix", "Orvix: cvs -q update (in directory \"" + first.path() +
                               "\") [x]\n"
                               "C main.c\n"
                               "U missing.c\n"
                               "Orvix: cvs diff (in directory \"" +
                               second.path() +
                               "\") [x]\n"
                               "Index: main.c\n"
                               "+++ main.c\t22 Dec 2026\n"
                               "+text\n");
    window.flushPending();
    EXPECT_EQ(window.fileAtLine("Orvix", 1), QString::fromStdString(first.path() + "/main.c"));
    EXPECT_EQ(window.fileAtLine("Orvix", 2), "");
    EXPECT_EQ(window.fileAtLine("Orvix", 4), QString::fromStdString(second.path() + "/main.c"));
    // The name ends at the tab, and the date after it is not part of the path.
    EXPECT_EQ(window.fileAtLine("Orvix", 5), QString::fromStdString(second.path() + "/main.c"));
    // An added line of the diff also starts with a plus but names no file.
    EXPECT_EQ(window.fileAtLine("Orvix", 6), "");
}

TEST(OutputWindowTest, AClickOnAFileNameOpensIt) {
    App();
    orvix::test::TempDir dir;
    QFile(QString::fromStdString(dir.path() + "/main.c")).open(QIODevice::WriteOnly);
    OutputWindow window;
    window.resize(600, 300);
    window.show();
    window.append("Orvix", "Orvix: cvs -q update (in directory \"" + dir.path() +
                               "\") [x]\n"
                               "C main.c\n");
    window.activate("Orvix");
    window.flushPending();
    QPlainTextEdit* view = PaneView(window, "Orvix");
    QSignalSpy opened(&window, &OutputWindow::fileLinkActivated);
    QTextCursor cursor(view->document()->findBlockByNumber(1));
    // Three characters into "C main.c" is just after the m, inside the file name.
    cursor.setPosition(cursor.position() + 3);
    const QPoint point = view->cursorRect(cursor).center();
    // cursorRect is in viewport coordinates, so the click goes to the viewport and not to the view
    // itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QString::fromStdString(dir.path() + "/main.c"));
    // The run's header names no file.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->cursorRect(QTextCursor(view->document()->firstBlock())).center());
    EXPECT_EQ(opened.count(), 1);
}

TEST(OutputHighlighterTest, AConflictIsRedAndBoldButTheTextIsUnchanged) {
    App();
    OutputWindow window;
    window.append("Orvix", "U fine.c\nC main.c\n");
    window.flushPending();
    QPlainTextEdit* view = PaneView(window, "Orvix");
    const QTextBlock conflict = view->document()->findBlockByNumber(1);
    // The highlighting is read from the block's layout, which holds formats apart from the
    // document's text.
    const QList<QTextLayout::FormatRange> formats = conflict.layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.front().format.fontWeight(), QFont::Bold);
    const QColor red = formats.front().format.foreground().color();
    // Compares red with green by a margin, so that the exact shade is free to change.
    EXPECT_GT(red.red(), red.green() + 60);
    EXPECT_EQ(window.paneText("Orvix"), "U fine.c\nC main.c\n");
}

TEST(CodeEditorTest, MarginGrowsWithTheLineCount) {
    App();
    CodeEditor editor;
    // An empty editor has one line and needs room for one digit, while 12000 lines need five.
    const int narrow = editor.lineNumberAreaWidth();
    QString text;
    for (int i = 0; i < 12000; ++i)
        text += "line\n";
    editor.setPlainText(text);
    EXPECT_GT(editor.lineNumberAreaWidth(), narrow);
}

} // namespace
} // namespace orvix::ide
