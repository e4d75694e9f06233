// The state of the IDE that the hosts present: named commands, command bars with their
// controls, output panes, the status bar, the open documents and the solution. The
// commands and command bars persist in the registry, under the IDE's key of the current
// user, so that they survive a restart as the IDE's do.
//
// Thread safety: every member may be called from any thread. Pane output and the status
// bar have a lock of their own and never wait for the registry. Observers are called on the
// calling thread: pane and status callbacks under the output lock (they must not block and
// must not call back into the model), the others after the change, outside any lock.
#pragma once

#include "platform/ide/workspace_source.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvix::platform {
class Registry;
}

namespace orvix::hosting {

// The IDE's key of the current user.
inline constexpr const char* kIdeKey = "Software\\Microsoft\\VisualStudio\\8.0";

struct NamedCommand {
    std::string name;  // full name, "ProgID.Name"
    std::string addIn; // the ProgID of the add-in that owns it
    std::string buttonText;
    std::string tooltip;
    std::uint32_t bitmapId = 0;
    std::int32_t status = 0;
    std::int32_t style = 0;
    std::int32_t controlType = 0;
};

struct CommandBarState {
    std::string name;
    std::int32_t type = 23;
    // The controls' command names; a control's position is its index plus one.
    std::vector<std::string> controls;
};

class IIdeObserver {
public:
    virtual ~IIdeObserver() = default;
    virtual void OnPaneText(const std::string& /*pane*/, const std::string& /*text*/) {}
    virtual void OnPaneActivated(const std::string& /*pane*/) {}
    virtual void OnPaneCleared(const std::string& /*pane*/) {}
    virtual void OnStatusText(const std::string& /*text*/) {}
    virtual void OnCommandsChanged() {}
    virtual void OnCommandBarsChanged() {}
    virtual void OnDocumentsChanged() {}
};

class IdeModel final : public ide::IWorkspaceSource {
public:
    // Loads the commands and command bars kept in the registry.
    explicit IdeModel(platform::Registry& registry);
    IdeModel(const IdeModel&) = delete;
    IdeModel& operator=(const IdeModel&) = delete;

    // The observer must stay alive until it is removed.
    void AddObserver(IIdeObserver* observer);
    void RemoveObserver(IIdeObserver* observer);

    // Named commands; names compare without regard to case. AddCommand refuses a name that
    // exists, is empty or holds a backslash. DeleteCommand also takes its controls away.
    bool AddCommand(const NamedCommand& command);
    bool DeleteCommand(const std::string& name);
    std::optional<NamedCommand> FindCommand(const std::string& name) const;
    std::vector<NamedCommand> Commands() const;

    // Command bars. AddControl inserts at a position from 1 (beyond the end appends) and
    // returns the position used, 0 when the bar or the command does not exist.
    bool AddCommandBar(const std::string& name, std::int32_t type);
    bool DeleteCommandBar(const std::string& name);
    std::optional<CommandBarState> FindCommandBar(const std::string& name) const;
    std::vector<CommandBarState> CommandBars() const;
    int AddControl(const std::string& bar, const std::string& command, int position);

    // Output panes. A pane keeps its most recent text (up to a few megabytes).
    void AddPane(const std::string& name);
    bool HasPane(const std::string& name) const;
    std::vector<std::string> PaneNames() const;
    void PaneOutput(const std::string& name, const std::string& text);
    void ActivatePane(const std::string& name);
    void ClearPane(const std::string& name);
    std::string PaneText(const std::string& name) const;
    std::string ActivePane() const;

    void SetStatusText(const std::string& text);
    std::string StatusText() const;

    // Documents: opening makes a document the active one. A document with unsaved text is
    // written by SaveDocument and SaveAllDocuments.
    void OpenDocument(const std::string& fullPath);
    void SetDocumentText(const std::string& fullPath, const std::string& text);
    void CloseDocument(const std::string& fullPath);
    void SetSolution(const std::string& fullPath);
    bool SaveAllDocuments();

    // IWorkspaceSource
    std::string SolutionFullPath() override;
    std::string ActiveDocumentFullPath() override;
    std::vector<std::string> OpenDocumentPaths() override;
    bool SaveDocument(const std::string& fullPath) override;

private:
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Document {
        std::string path;
        std::optional<std::string> unsaved;
    };

    void Load();
    void StoreCommand(const NamedCommand& command);
    void StoreBar(const CommandBarState& bar);
    template <class F> void Notify(F&& call);

    platform::Registry& registry_;

    mutable std::mutex mutex_; // commands, bars, documents, solution
    std::map<std::string, NamedCommand, NoCaseLess> commands_;
    std::map<std::string, CommandBarState, NoCaseLess> bars_;
    std::vector<Document> documents_;
    std::string activeDocument_;
    std::string solution_;

    mutable std::mutex outputMutex_; // panes and status bar
    std::map<std::string, std::string, NoCaseLess> panes_;
    std::string activePane_;
    std::string statusText_;

    mutable std::mutex observerMutex_;
    std::vector<IIdeObserver*> observers_;
};

} // namespace orvix::hosting
