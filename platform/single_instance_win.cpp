#include "platform/single_instance.h"

#include "platform/user_name.h"

namespace uhr {

// A named pipe of the user's session.
QString InstanceSocketPath() {
    return QStringLiteral("uhr-") + LogonUserName();
}

} // namespace uhr
