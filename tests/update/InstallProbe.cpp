// Installs the package of a program directory, as the updater does once the
// download is whole; the swap test kills it at random moments.
//   install_probe DIR SIGNATURE_FILE PUBLIC_KEY
#include "host/files/FileOps.h"
#include "update/InstallPackage.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const tav::InstallResult result = tav::InstallPackage(argv[1], tav::ReadFileBytes(argv[2]), argv[3]);
    return result == tav::InstallResult::Installed ? 0 : 1;
}
