/*
 * Runs the updater window as a state machine fed by host events: the button moves m_stage between
 * ready, downloading and paused, and a complete transfer leads on to installing. Start must
 * succeed first, since it fills the address and directory the later steps use. A refused install
 * or failed transfer goes back to ready, where the button begins a new download.
 */
#include "update/Updater.h"

#include "update/UpdateFiles.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

constexpr int kTickMs = 1000;
// The signature is 64 bytes, or 88 in base64.
constexpr int kSignatureTimeoutMs = 10000;
constexpr std::size_t kSignatureMaxBytes = 4096;

} // namespace

Updater::Updater(UpdaterHost& host, std::string publicKey)
    : m_host(host), m_publicKey(std::move(publicKey)) {}

bool Updater::Start(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty())
        return false;
    m_url = arguments.front();
    m_dir = m_host.programDirectory();
    // With an empty directory the package path would become "/Tavrelo.zip", at the root of the
    // file system.
    if (m_dir.empty())
        return false;
    m_host.showWindow("Tavrelo更新程序");
    m_host.setLabel("程序有更新请下载...");
    m_host.setButtonCaption("点击下载");
    m_host.setProgress(0);
    m_host.startTimer(kTickMs);
    return true;
}

void Updater::onButtonClicked() {
    switch (m_stage) {
    case Stage::Ready:
        m_totalBytes = 0;
        m_stage = Stage::Downloading;
        m_host.setButtonCaption("暂停");
        // Always the fixed name: the address cannot choose where the file goes.
        m_host.startDownload(m_url, m_dir + "/" + kPackageFile, kPackageMaxBytes);
        break;
    case Stage::Downloading:
        // Set before the host is told, so a transfer end reported because of the pause is ignored.
        m_stage = Stage::Paused;
        m_host.setButtonCaption("继续");
        m_host.pauseDownload();
        break;
    case Stage::Paused:
        m_stage = Stage::Downloading;
        m_host.setButtonCaption("暂停");
        m_host.resumeDownload();
        break;
    case Stage::Installing:
        // A click here must not start a download over the package being installed.
        break;
    }
}

void Updater::onTimerTick() {
    if (m_stage != Stage::Downloading)
        return;
    int percent = 0;
    if (m_totalBytes > 0) {
        const double exact =
            static_cast<double>(m_host.bytesReceived()) * 100.0 / static_cast<double>(m_totalBytes);
        // Rounded to the nearest: 1 of 3 bytes gives 33, and 199 of 200 already gives 100, so a
        // full bar does not prove a whole package.
        percent = static_cast<int>(std::lround(std::min(exact, 100.0)));
    }
    m_host.setLabel("已完成：" + std::to_string(percent) + "%");
    m_host.setProgress(percent);
}

void Updater::onSizeKnown(std::int64_t totalBytes) {
    m_totalBytes = totalBytes;
}

// With 1000 bytes expected, an end at 600 leaves the stage as it was and one at 1000 installs; a
// size still at 0 never does.
void Updater::onTransferEnded(std::int64_t bytesInFile) {
    // A cut or failed transfer waits for the user to resume it.
    if (m_stage != Stage::Downloading || m_totalBytes == 0 || bytesInFile < m_totalBytes)
        return;
    install();
}

// A paused download can still fail, but a late report must not reset an install under way.
void Updater::onTransferFailed(TransferFailure why) {
    if (m_stage != Stage::Downloading && m_stage != Stage::Paused)
        return;
    backToReady(why == TransferFailure::TooLarge ? "更新包超过大小上限（256 MB），已停止下载并删除。"
                                                 : "无法写入更新包（磁盘已满？），已停止下载并删除。");
}

void Updater::backToReady(const std::string& label) {
    m_stage = Stage::Ready;
    m_totalBytes = 0;
    m_host.setLabel(label);
    m_host.setButtonCaption("点击下载");
    m_host.setProgress(0);
}

void Updater::install() {
    // Set first, so a click, a tick or a further transfer end during the steps below does nothing.
    m_stage = Stage::Installing;
    m_host.setLabel("正在校验更新包...");
    m_host.setProgress(100);
    const std::string signature =
        m_host.httpGet(m_url + kSignatureSuffix, kSignatureTimeoutMs, kSignatureMaxBytes);
    const InstallResult result = InstallPackage(m_dir, signature, m_publicKey);
    if (result == InstallResult::Installed) {
        m_host.startProgram(m_dir + "/" + kReaderFile, {});
        m_host.endProgram(0);
        // Keeps a finished install from falling through to the refusal path should endProgram
        // return.
        return;
    }
    backToReady(RefusalText(result));
}

std::string Updater::RefusalText(InstallResult result) {
    switch (result) {
    case InstallResult::Installed:
        return {};
    case InstallResult::NoKey:
        return "此版本没有内置更新公钥，无法确认更新包的来源，已拒绝安装。";
    case InstallResult::NoSignature:
        return "找不到更新包的签名，已拒绝安装并删除更新包，程序未做任何更改。";
    case InstallResult::BadSignature:
        return "更新包的签名不符（已损坏或被篡改），已拒绝安装并删除更新包，程序未做任何更改。";
    case InstallResult::NotAnArchive:
        return "更新包无法打开，已删除，程序未做任何更改。";
    case InstallResult::UnsafeEntry:
        return "更新包含有指向程序目录之外的文件，已拒绝安装，程序未做任何更改。";
    case InstallResult::NoReader:
        return "更新包中没有阅读器程序，已拒绝安装，程序未做任何更改。";
    case InstallResult::UnpackFailed:
        return "更新包解压失败，已删除，程序未做任何更改。";
    case InstallResult::PlaceTaken:
        return "更新包中的文件与程序目录中的文件夹同名，已拒绝安装并删除更新包，程序未做任何更改。";
    // Some files may already have been moved, so this text does not say the program is unchanged.
    case InstallResult::SwapFailed:
        return "更新文件未能全部替换，请重新下载更新。";
    }
    return {};
}

} // namespace tav
