#include "code_editor.h"
#include "ide_test_support.h"
#include "output_window.h"

#include <QApplication>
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
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&window, t] {
            for (int i = 0; i < kLines; ++i)
                window.append("Orvix", "t" + std::to_string(t) + " " + std::to_string(i) + "\n");
        });
    for (auto& w : writers)
        w.join();
    window.activate("Orvix");
    window.flushPending();

    const QStringList lines = window.paneText("Orvix").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const QStringList parts = line.split(' ');
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const int t = parts[0].mid(1).toInt();
        EXPECT_EQ(parts[1].toInt(), next[size_t(t)]++) << line.toStdString();
    }
    EXPECT_EQ(window.currentPane(), "Orvix");
}

TEST(OutputWindowTest, PanesAreSeparateAndSelectable) {
    App();
    OutputWindow window;
    window.append("Build", "compiling\n");
    window.append("Orvix", "cvs update\n");
    window.append("Build", "done\n");
    window.flushPending();
    EXPECT_EQ(window.paneNames(), (QStringList{"Build", "Orvix"}));
    EXPECT_EQ(window.paneText("Build"), "compiling\ndone\n");
    EXPECT_EQ(window.paneText("Orvix"), "cvs update\n");
    EXPECT_EQ(window.paneText("Missing"), "");
    window.activate("Orvix");
    window.flushPending();
    EXPECT_EQ(window.currentPane(), "Orvix");
}

// Every character arrives: a line longer than a batch is not cut inside a character, and a
// line that is not UTF-8 is shown as Latin-1 beside the UTF-8 ones.
TEST(OutputWindowTest, NoCharacterIsLost) {
    App();
    OutputWindow window;
    std::string longLine;
    for (int i = 0; i < 50000; ++i)
        longLine += "\xC3\xA9"; // é
    window.append("Orvix", "x" + longLine + "\n");
    window.append("Orvix", "caf\xE9 in Latin-1\n");
    window.append("Orvix", "caf\xC3\xA9 in UTF-8\n");
    window.flushPending();
    const QString text = window.paneText("Orvix");
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(text.count(QChar(0xE9)), 50002);
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("caf\xC3\xA9 in Latin-1\ncaf\xC3\xA9 in UTF-8\n")));
}

TEST(CodeEditorTest, MarginGrowsWithTheLineCount) {
    App();
    CodeEditor editor;
    const int narrow = editor.lineNumberAreaWidth();
    QString text;
    for (int i = 0; i < 12000; ++i)
        text += "line\n";
    editor.setPlainText(text);
    EXPECT_GT(editor.lineNumberAreaWidth(), narrow);
}

} // namespace
} // namespace orvix::ide
