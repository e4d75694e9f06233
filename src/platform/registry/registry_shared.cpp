// What every registry store shares: key paths, the batch and the read snapshot over the
// store's own transactions, and the process-wide registry. The store itself is the SQLite file
// (registry_file.cpp) on Linux and the system's registry (win32/registry.cpp) on Windows.
#include "platform/registry/registry.h"

#ifdef _WIN32
#include "platform/win32/registry_impl.h"
#else
#include "platform/registry/registry_impl.h"
#endif

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvix::platform {

std::vector<std::string> SplitKeyPath(const std::string& key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        if (end > start)
            parts.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// ---- Batch ----

Registry::ReadSnapshot::ReadSnapshot(Registry& registry) : registry_(registry) {
    registry_.impl_->BeginRead();
}

Registry::ReadSnapshot::~ReadSnapshot() {
    registry_.impl_->EndRead();
}

Registry::Batch::Batch(Registry& registry) : registry_(registry) {
    registry_.impl_->BeginBatch();
}

Registry::Batch::~Batch() {
    if (!finished_)
        static_cast<void>(registry_.impl_->CommitBatch());
}

bool Registry::Batch::Commit() {
    if (finished_)
        return false;
    finished_ = true;
    return registry_.impl_->CommitBatch();
}

void Registry::Batch::Rollback() {
    if (!finished_)
        registry_.impl_->batchFailed = true;
}

// ---- The process-wide registry ----

namespace {
std::mutex gDefaultMutex;
std::unique_ptr<Registry> gDefault;
std::string gDefaultOverride;
} // namespace

Registry& Registry::Default() {
    std::lock_guard lock(gDefaultMutex);
    if (!gDefault)
        gDefault = std::make_unique<Registry>(
            gDefaultOverride.empty() ? DefaultPathFromEnvironment() : gDefaultOverride);
    return *gDefault;
}

void Registry::SetDefaultPath(const std::string& path) {
    std::lock_guard lock(gDefaultMutex);
    gDefaultOverride = path;
    if (gDefault)
        gDefault->Reopen(path.empty() ? DefaultPathFromEnvironment() : path);
}

std::string Registry::DefaultPath() {
    {
        std::lock_guard lock(gDefaultMutex);
        if (!gDefaultOverride.empty())
            return gDefaultOverride;
    }
    return DefaultPathFromEnvironment();
}

} // namespace orvix::platform
