// Rewrites one file with WriteFileAtomic for ever, alternating the two contents
// of RewriteContents.h, so that a test can kill it at any moment.
//
//   rewrite_loop <path> <first content: 0 or 1>
//
// Writes one line to stdout once it is about to start writing.

#include "RewriteContents.h"
#include "host/files/AtomicWrite.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string contents[2] = {tav::test::RewriteContent(0), tav::test::RewriteContent(1)};
    int which = std::strcmp(argv[2], "1") == 0 ? 1 : 0;
    std::puts("writing");
    std::fflush(stdout);
    while (tav::WriteFileAtomic(argv[1], contents[which]))
        which = 1 - which;
    return 1;
}
