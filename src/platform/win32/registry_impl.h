// The state behind a Registry on Windows: where its three hives are in the system's
// registry, the batch nesting, and the keys handed out by id while a read snapshot walks
// a tree. Shared by the registry's sources only.
#pragma once

#include "platform/registry/registry.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orvix::platform {

struct Registry::Impl {
    std::recursive_mutex mutex;
    std::string path; // empty: the system's own hives
    std::string recoveryMessage;
    std::string writeProblem;
    std::string lastError; // the system's text for the last write that failed
    bool refused = false;

    int batchDepth = 0;
    bool batchFailed = false;
    int readDepth = 0;
    // Keys found by FindKey and SubkeysOf inside the outermost read snapshot; id = index + 1.
    std::vector<std::pair<Hive, std::string>> walked;

    void Open(const std::string& file);
    void BeginRead();
    void EndRead();
    void BeginBatch();
    bool CommitBatch();

    template <class F> bool Write(F&& step) {
        if (batchDepth > 0) {
            if (batchFailed)
                return false;
            if (!step()) {
                batchFailed = true;
                return false;
            }
            return true;
        }
        return step();
    }

    // Notes why a write failed: the system's text for status, or text itself.
    bool Failed(long status);
    bool Failed(const std::string& text);

    // Ids: > 0 a key, 0 no such key, < 0 a failure.
    std::int64_t FindKey(Hive hive, const std::string& key);
    std::vector<std::pair<std::int64_t, std::string>> SubkeysOf(std::int64_t id);
    std::vector<std::pair<std::string, RegValue>> ValuesOf(std::int64_t id);
};

std::vector<std::string> SplitKeyPath(const std::string& key);

std::string DefaultPathFromEnvironment();

} // namespace orvix::platform
