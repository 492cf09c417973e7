// One save in a process of its own, for a test that watches its system calls:
// replace_file_helper <path> unnamed|named
#include "platform/file_replace.h"

#include <QString>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    uhr::SetTemporaryFileSeam({std::strcmp(argv[2], "unnamed") == 0, {"Strace"}});
    const uhr::WriteResult result = uhr::ReplaceFile(
        QString::fromLocal8Bit(argv[1]), "Inhalt der Datei\n", uhr::AtALink::ReplaceLink);
    return result.ok ? 0 : 1;
}
