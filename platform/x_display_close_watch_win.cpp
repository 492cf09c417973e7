/*
 * Implements the watch as a no-op: the callback is discarded, never called.
 */
#include "platform/x_display_close_watch.h"

namespace uhr {

class CloseRequestWatch::Filter {};

CloseRequestWatch::CloseRequestWatch(QWidget&, std::function<void()>) {}
CloseRequestWatch::~CloseRequestWatch() = default;

} // namespace uhr
