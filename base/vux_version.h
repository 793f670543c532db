// The suite's version, as console banners and window titles show it.
#pragma once

#define VUX_VERSION_TEXT "1.0"
