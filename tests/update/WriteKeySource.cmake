# Writes the source of UpdatePublicKey() for the test build from the public
# key file tavrelo-sign made: cmake -DPUBLIC_KEY_FILE=... -DOUTPUT=... -P this
file(READ "${PUBLIC_KEY_FILE}" key)
string(STRIP "${key}" key)
file(WRITE "${OUTPUT}" "// Made by the build for the tests: the public half of a key pair made for them.
#include \"update/UpdateKey.h\"

namespace tav {

std::string UpdatePublicKey() {
    return \"${key}\";
}

} // namespace tav
")
