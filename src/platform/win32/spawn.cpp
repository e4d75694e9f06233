// Starting a child with CreateProcessW. The command line is built from argv with the one
// quoting the C runtime splits back into the same argv; no shell takes part. Only the
// standard handles and the handles given are inherited (an explicit handle list), and the
// child starts suspended inside a job object that ends everything in it when we let go.
#include "platform/spawn.h"

#include "platform/child_environment.h"
#include "platform/path_style.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace orvix::platform {

namespace {
using win32::Narrow;
using win32::Widen;

HANDLE AsHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

FileHandle AsFileHandle(HANDLE handle) {
    return reinterpret_cast<FileHandle>(handle);
}

// A handle of ours closed on every path out of Spawn.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void Reset(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    void Close() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// Appends one argument so that the C runtime's splitting gives it back unchanged: quotes
// around it when it is empty or holds a blank or a quote, 2n backslashes before a closing
// quote, 2n+1 before a quote inside.
void AppendArgument(std::wstring& line, const std::wstring& argument) {
    if (!line.empty())
        line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        line += *it;
    }
    line += L'"';
}

std::optional<std::string> EnvironmentValue(const std::vector<std::string>& environment,
                                            std::string_view name) {
    for (const std::string& entry : environment) {
        if (entry.size() > name.size() && entry[name.size()] == '=' &&
            CompareNoCase(std::string_view(entry).substr(0, name.size()), name) == 0)
            return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasExtension(const std::string& program) {
    const std::size_t slash = program.find_last_of("\\/");
    const std::size_t dot = program.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The candidates for one program file: the name itself, and with ".exe" when it has no
// extension (as CreateProcess completes a name).
std::vector<std::string> Candidates(const std::string& path) {
    if (HasExtension(path))
        return {path};
    return {path, path + ".exe"};
}

// The environment block: "NAME=value" entries sorted without regard to case, as Windows
// keeps it, each ended by a zero, and one more zero at the end.
std::wstring EnvironmentBlock(std::vector<std::string> environment) {
    std::stable_sort(environment.begin(), environment.end(),
                     [](const std::string& a, const std::string& b) {
                         const std::string_view nameA(a.data(), a.find('='));
                         const std::string_view nameB(b.data(), b.find('='));
                         return CompareNoCase(nameA, nameB) < 0;
                     });
    std::wstring block;
    for (const std::string& entry : environment) {
        block += Widen(entry);
        block += L'\0';
    }
    if (block.empty())
        block += L'\0';
    block += L'\0';
    return block;
}

// An inheritable copy of one of our handles, for the child.
bool InheritableCopy(HANDLE source, OwnedHandle& copy) {
    HANDLE duplicate = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), source, ::GetCurrentProcess(), &duplicate, 0,
                           TRUE, DUPLICATE_SAME_ACCESS))
        return false;
    copy.Reset(duplicate);
    return true;
}

HANDLE OpenNullDevice(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, 0, nullptr);
}

// The handle a standard stream of the child gets, inheritable, in copy.
DWORD ChildStream(FileHandle given, DWORD standard, DWORD nullAccess, OwnedHandle& copy) {
    if (given == SpawnRequest::kNull) {
        HANDLE device = OpenNullDevice(nullAccess);
        if (device == INVALID_HANDLE_VALUE)
            return ::GetLastError();
        copy.Reset(device);
        return 0;
    }
    HANDLE source = given == SpawnRequest::kInherit ? ::GetStdHandle(standard) : AsHandle(given);
    // A process without that stream passes none on.
    if (source == nullptr || source == INVALID_HANDLE_VALUE)
        return given == SpawnRequest::kInherit ? 0 : ERROR_INVALID_HANDLE;
    return InheritableCopy(source, copy) ? 0 : ::GetLastError();
}

int Fail(SpawnStage* failedAt, SpawnStage stage, DWORD error) {
    if (failedAt)
        *failedAt = stage;
    return static_cast<int>(error ? error : ERROR_GEN_FAILURE);
}
} // namespace

std::string FindProgram(const std::string& program, const std::vector<std::string>& environment) {
    if (program.empty())
        return {};
    // A name with a folder part is taken as it is.
    if (program.find_first_of("\\/:") != std::string::npos) {
        for (const std::string& candidate : Candidates(program))
            if (IsFile(Widen(candidate)))
                return candidate;
        return {};
    }
    const std::string path = EnvironmentValue(environment, "PATH").value_or("");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string folder = path.substr(start, end - start);
        start = end + 1;
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (folder.empty())
            continue;
        if (folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        for (const std::string& candidate : Candidates(folder + program))
            if (IsFile(Widen(candidate)))
                return candidate;
    }
    return {};
}

int StartFailureExitCode(int error, SpawnStage failedAt) {
    const bool notFound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return failedAt == SpawnStage::Program && notFound ? kExitProgramNotFound : kExitCannotExecute;
}

int Spawn(const SpawnRequest& request, ProcessHandle& child, SpawnStage* failedAt) {
    child.Reset();
    if (request.argv.empty() || request.argv[0].empty())
        return Fail(failedAt, SpawnStage::Program, ERROR_FILE_NOT_FOUND);
    if (!request.terminal.empty())
        return Fail(failedAt, SpawnStage::Other, ERROR_NOT_SUPPORTED);

    const std::vector<std::string> environment =
        request.environment ? *request.environment : ChildEnvironment::Instance().Snapshot();
    const std::string program = FindProgram(request.argv[0], environment);
    if (program.empty())
        return Fail(failedAt, SpawnStage::Program, ERROR_FILE_NOT_FOUND);

    std::wstring directory;
    if (request.directory) {
        directory = Widen(*request.directory);
        const DWORD attributes = ::GetFileAttributesW(directory.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return Fail(failedAt, SpawnStage::Folder, ::GetLastError());
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Fail(failedAt, SpawnStage::Folder, ERROR_DIRECTORY);
    }

    std::wstring line;
    AppendArgument(line, Widen(request.argv[0]));
    for (std::size_t i = 1; i < request.argv.size(); ++i)
        AppendArgument(line, Widen(request.argv[i]));
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> writableLine(line.begin(), line.end());
    writableLine.push_back(L'\0');

    const bool ownStreams = request.stdinFd != SpawnRequest::kInherit ||
                            request.stdoutFd != SpawnRequest::kInherit ||
                            request.stderrFd != SpawnRequest::kInherit || !request.newConsole;
    OwnedHandle streams[3];
    std::vector<HANDLE> inherited;
    if (ownStreams) {
        const struct {
            FileHandle given;
            DWORD standard;
            DWORD nullAccess;
        } kStreams[3] = {
            {request.stdinFd, STD_INPUT_HANDLE, GENERIC_READ},
            {request.stdoutFd, STD_OUTPUT_HANDLE, GENERIC_WRITE},
            {request.stderrFd, STD_ERROR_HANDLE, GENERIC_WRITE},
        };
        for (int i = 0; i < 3; ++i) {
            if (DWORD error = ChildStream(kStreams[i].given, kStreams[i].standard,
                                          kStreams[i].nullAccess, streams[i]))
                return Fail(failedAt, SpawnStage::Other, error);
            if (streams[i].get())
                inherited.push_back(streams[i].get());
        }
    }
    std::vector<std::unique_ptr<OwnedHandle>> extras;
    std::vector<FileHandle> extraValues;
    for (FileHandle handle : request.inheritFds) {
        auto copy = std::make_unique<OwnedHandle>();
        if (!InheritableCopy(AsHandle(handle), *copy))
            return Fail(failedAt, SpawnStage::Other, ::GetLastError());
        inherited.push_back(copy->get());
        extraValues.push_back(AsFileHandle(copy->get()));
        extras.push_back(std::move(copy));
    }

    // The handle list: exactly these handles reach the child.
    SIZE_T attributeSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    std::vector<unsigned char> attributeStorage(attributeSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStorage.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize))
        return Fail(failedAt, SpawnStage::Other, ::GetLastError());
    struct AttributeListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~AttributeListGuard() { ::DeleteProcThreadAttributeList(list); }
    } attributeGuard{attributes};
    if (!inherited.empty() &&
        !::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                     inherited.data(), inherited.size() * sizeof(HANDLE), nullptr,
                                     nullptr))
        return Fail(failedAt, SpawnStage::Other, ::GetLastError());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = attributes;
    if (ownStreams) {
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = streams[0].get();
        startup.StartupInfo.hStdOutput = streams[1].get();
        startup.StartupInfo.hStdError = streams[2].get();
    }
    if (request.showWindow >= 0) {
        startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = static_cast<WORD>(request.showWindow);
    }

    DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED;
    if (request.newConsole)
        flags |= CREATE_NEW_CONSOLE;
    else if (request.group == SpawnRequest::Group::NewSession)
        flags |= DETACHED_PROCESS;
    if (request.group != SpawnRequest::Group::Same)
        flags |= CREATE_NEW_PROCESS_GROUP;

    std::wstring block = EnvironmentBlock(environment);
    const std::wstring applicationName = Widen(program);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(applicationName.c_str(), writableLine.data(), nullptr, nullptr,
                          inherited.empty() ? FALSE : TRUE, flags, block.data(),
                          request.directory ? directory.c_str() : nullptr, &startup.StartupInfo,
                          &process)) {
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return Fail(failedAt, missing ? SpawnStage::Program : SpawnStage::Other, error);
    }
    OwnedHandle thread(process.hThread);

    // Everything the child starts stays in its job, and ends with it.
    OwnedHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (job.get()) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                       sizeof limits) ||
            !::AssignProcessToJobObject(job.get(), process.hProcess))
            job.Close(); // a job we may not nest in: the child runs without one
    }
    ::ResumeThread(process.hThread);

    child.pid_ = process.dwProcessId;
    child.pidfd_ = AsFileHandle(process.hProcess);
    child.job_ = AsFileHandle(job.release());
    child.leadsGroup_ = request.group != SpawnRequest::Group::Same;
    child.inheritedFds_ = std::move(extraValues);
    return 0;
}

// ---- ProcessHandle ----

ProcessHandle::~ProcessHandle() {
    Reset();
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, static_cast<ProcessId>(-1))),
      pidfd_(std::exchange(other.pidfd_, kNoHandle)), job_(std::exchange(other.job_, kNoHandle)),
      leadsGroup_(std::exchange(other.leadsGroup_, false)),
      exited_(std::exchange(other.exited_, false)), exitCode_(std::exchange(other.exitCode_, 0)),
      inheritedFds_(std::move(other.inheritedFds_)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        pid_ = std::exchange(other.pid_, static_cast<ProcessId>(-1));
        pidfd_ = std::exchange(other.pidfd_, kNoHandle);
        job_ = std::exchange(other.job_, kNoHandle);
        leadsGroup_ = std::exchange(other.leadsGroup_, false);
        exited_ = std::exchange(other.exited_, false);
        exitCode_ = std::exchange(other.exitCode_, 0);
        inheritedFds_ = std::move(other.inheritedFds_);
    }
    return *this;
}

bool ProcessHandle::Reap(bool block) {
    if (!IsValidHandle(pidfd_))
        return exited_;
    if (exited_)
        return true;
    if (::WaitForSingleObject(AsHandle(pidfd_), block ? INFINITE : 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    if (::GetExitCodeProcess(AsHandle(pidfd_), &code))
        exitCode_ = static_cast<int>(code);
    exited_ = true;
    return true;
}

void ProcessHandle::Reset() {
    if (IsValidHandle(pidfd_) && !Reap(false)) {
        // Still running: end it with everything it started, and wait for its end.
        if (IsValidHandle(job_))
            ::TerminateJobObject(AsHandle(job_), 1);
        else
            ::TerminateProcess(AsHandle(pidfd_), 1);
        Reap(true);
    }
    if (IsValidHandle(job_))
        ::CloseHandle(AsHandle(job_));
    if (IsValidHandle(pidfd_))
        ::CloseHandle(AsHandle(pidfd_));
    job_ = kNoHandle;
    pidfd_ = kNoHandle;
    pid_ = static_cast<ProcessId>(-1);
    leadsGroup_ = false;
    exited_ = false;
    exitCode_ = 0;
    inheritedFds_.clear();
}

bool ProcessHandle::HasExited() {
    return Reap(false);
}

bool ProcessHandle::WaitFor(int timeoutMs) {
    if (timeoutMs < 0)
        return Reap(true);
    if (!IsValidHandle(pidfd_) || exited_)
        return exited_;
    if (::WaitForSingleObject(AsHandle(pidfd_), static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
        return false;
    return Reap(false);
}

int ProcessHandle::Wait() {
    Reap(true);
    return exitCode_;
}

bool ProcessHandle::Stop() const {
    return Kill();
}

bool ProcessHandle::Kill() const {
    if (!IsValidHandle(pidfd_) || exited_)
        return false;
    if (IsValidHandle(job_))
        return ::TerminateJobObject(AsHandle(job_), 1) != 0;
    return ::TerminateProcess(AsHandle(pidfd_), 1) != 0;
}

void ProcessHandle::Detach() {
    if (IsValidHandle(job_)) {
        // Closing a job that kills on close would end the child: lift that first.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        ::SetInformationJobObject(AsHandle(job_), JobObjectExtendedLimitInformation, &limits,
                                  sizeof limits);
        ::CloseHandle(AsHandle(job_));
    }
    if (IsValidHandle(pidfd_))
        ::CloseHandle(AsHandle(pidfd_));
    job_ = kNoHandle;
    pidfd_ = kNoHandle;
    pid_ = static_cast<ProcessId>(-1);
    exited_ = false;
    exitCode_ = 0;
    inheritedFds_.clear();
}

} // namespace orvix::platform
