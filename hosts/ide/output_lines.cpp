/*
 * Recognises lines of CVS output by their leading characters, and for some by their ending,
 * without looking at neighbouring lines. ClassifyOutputLine picks the kind that decides a line's
 * colour, FindFileName the span to underline or open, and RunDirectory the folder that makes a
 * relative name absolute. The first two test status letters and "--- " lines separately, so a
 * change to one usually needs the same change in the other.
 */
#include "output_lines.h"

namespace orvix::ide {

namespace {

// "X name": one status letter, one blank, then the name.
bool IsStatusLine(QStringView line, QChar letter) {
    return line.size() > 2 && line[0] == letter && line[1] == u' ' && line[2] != u' ';
}

bool StartsWith(QStringView line, const char16_t* prefix) {
    return line.startsWith(QStringView(prefix));
}

} // namespace

OutputLineKind ClassifyOutputLine(QStringView line) {
    if (StartsWith(line, u"Orvix: ") || StartsWith(line, u"***** CVS "))
        return OutputLineKind::RunHeader;
    // Diff text such as "> text" passes this test too; the default case lets it go on to the
    // checks below.
    if (line.size() > 2 && line[1] == u' ' && line[2] != u' ') {
        switch (line[0].unicode()) {
        case u'U':
        case u'P':
            return OutputLineKind::Updated;
        case u'M':
            return OutputLineKind::Modified;
        case u'C':
            return OutputLineKind::Conflict;
        case u'A':
            return OutputLineKind::Added;
        case u'R':
            return OutputLineKind::Removed;
        case u'?':
            return OutputLineKind::Unknown;
        default:
            break;
        }
    }
    if (StartsWith(line, u"Index: ") || StartsWith(line, u"diff ") ||
        StartsWith(line, u"=================================================================") ||
        StartsWith(line, u"RCS file: ") || StartsWith(line, u"retrieving revision "))
        return OutputLineKind::DiffHeader;
    // The longer prefixes have to be tried before the single + and - further down, or "+++ main.c"
    // would count as added text.
    if (StartsWith(line, u"+++ "))
        return OutputLineKind::DiffNewFile;
    if (StartsWith(line, u"--- ") && !line.endsWith(u" ----"))
        return OutputLineKind::DiffOldFile;
    if (StartsWith(line, u"@@ ") || StartsWith(line, u"***************") ||
        (StartsWith(line, u"*** ") && line.endsWith(u" ****")) ||
        (StartsWith(line, u"--- ") && line.endsWith(u" ----")))
        return OutputLineKind::DiffHunk;
    if (StartsWith(line, u"+") || StartsWith(line, u"> "))
        return OutputLineKind::DiffAdded;
    if (StartsWith(line, u"-") || StartsWith(line, u"< "))
        return OutputLineKind::DiffRemoved;
    return OutputLineKind::Plain;
}

FileNameSpan FindFileName(QStringView line) {
    for (QChar letter : {u'U', u'P', u'M', u'C', u'A', u'R', u'?'})
        if (IsStatusLine(line, letter))
            return {2, line.size() - 2};
    if (StartsWith(line, u"Index: ") && line.size() > 7)
        return {7, line.size() - 7};
    // Unified diff file lines: "--- name\tdate" / "+++ name\tdate"; /dev/null names no file.
    if ((StartsWith(line, u"+++ ") || StartsWith(line, u"--- ")) && !line.endsWith(u" ----")) {
        // The name ends at the first tab, or at the line's end when there is none. In "---
        // main.c\tdate" the tab is at 10, which gives start 4 and length 6.
        qsizetype end = line.indexOf(u'\t', 4);
        if (end < 0)
            end = line.size();
        const QStringView name = line.mid(4, end - 4);
        if (name.isEmpty() || name == u"/dev/null")
            return {};
        return {4, end - 4};
    }
    return {};
}

QString RunDirectory(QStringView line) {
    static constexpr QStringView kOpen = u" (in directory \"";
    if (!StartsWith(line, u"Orvix: "))
        return {};
    const qsizetype open = line.indexOf(kOpen);
    if (open < 0)
        return {};
    const qsizetype begin = open + kOpen.size();
    // Looking for the quote together with the bracket and "[" after it lets the folder name itself
    // hold quotes or brackets. A header without this ending yields no folder.
    const qsizetype close = line.indexOf(u"\") [", begin);
    if (close < 0)
        return {};
    return line.mid(begin, close - begin).toString();
}

} // namespace orvix::ide
