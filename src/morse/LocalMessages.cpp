/*
 * Builds the starting message set: message 1 holds the default text and the other five are empty.
 */
#include "morse/LocalMessages.h"

namespace velumi {

LocalMessages defaultLocalMessages() {
    LocalMessages messages;
    messages[0] = kDefaultFirstMessage;
    return messages;
}

}  // namespace velumi
