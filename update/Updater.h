#pragma once

#include "host/api/UpdaterHost.h"
#include "update/InstallPackage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// The updater program: a small window that downloads the package named on its
// command line into its own directory, pausing and resuming on its button,
// shows the progress every second, and once the package is whole installs it
// (see InstallPackage) and starts the new reader. Its stages follow the
// button's caption: ready "点击下载", downloading "暂停", paused "继续".
class Updater final : public UpdaterEvents {
public:
    // publicKey: the base64 Ed25519 key the program was built with, "" for none.
    Updater(UpdaterHost& host, std::string publicKey);

    // Shows the window. False, showing nothing, without an argument: the
    // updater then ends at once.
    bool Start(const std::vector<std::string>& arguments);

    void onButtonClicked() override;
    void onTimerTick() override;
    void onSizeKnown(std::int64_t totalBytes) override;
    void onTransferEnded(std::int64_t bytesInFile) override;
    void onTransferFailed(TransferFailure why) override;

    // The largest package the updater downloads: far above a real one, so an
    // endless answer cannot fill the disk.
    static constexpr std::int64_t kPackageMaxBytes = std::int64_t{256} << 20;

    // What the label says after a refused or failed install.
    static std::string RefusalText(InstallResult result);

private:
    enum class Stage { Ready, Downloading, Paused, Installing };
    void install();
    void backToReady(const std::string& label);

    UpdaterHost& m_host;
    std::string m_publicKey;
    std::string m_url;
    std::string m_dir;
    Stage m_stage = Stage::Ready;
    std::int64_t m_totalBytes = 0;
};

} // namespace tav
