// What the recording external diff program of tools/diff_recorder saw: its working folder,
// its arguments and the contents of the first two of them. Header only, for the diff tests.
#pragma once

#include "support/test_support.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace orvix::test {

struct DiffRecord {
    std::string folder;
    std::vector<std::string> args;
    std::vector<std::string> contents; // of the first two arguments; "<unreadable>" if none
};

// False while the record file is not there.
inline bool ReadDiffRecord(const std::string& path, DiffRecord& record) {
    if (!FileExists(path))
        return false;
    std::istringstream in(ReadFile(path));
    auto field = [&in](std::string& text) {
        long long length = 0;
        in >> length;
        in.get();
        if (length < 0) {
            text = "<unreadable>";
            return;
        }
        text.resize(static_cast<std::size_t>(length));
        in.read(text.data(), length);
        in.get();
    };
    field(record.folder);
    std::size_t count = 0;
    in >> count;
    in.get();
    record.args.resize(count);
    for (auto& arg : record.args)
        field(arg);
    record.contents.resize(std::min<std::size_t>(count, 2));
    for (auto& content : record.contents)
        field(content);
    return true;
}

} // namespace orvix::test
