#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# wine64-fixed-layout.sh PROGRAM ARGS...: runs a Windows program under Wine
# with the address space laid out without randomisation. Debian's wine64 is
# loaded at 0x7d000000 with no preloader, and the kernel starts its heap
# anywhere in the 1 GiB above it. About one start in a thousand the heap
# covers the page Wine must map at 0x7ffe0000: Wine then ends at once with
# status 1 ("failed to map the shared user data"), before the program began
# and, with WINEDEBUG=-all, without a word. Without randomisation the heap
# starts right after the loader, far below that page.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine) || {
  echo "wine64-fixed-layout.sh: no Wine found; scripts/install-deps.sh installs it" >&2
  exit 127
}
exec setarch -R "$wine" "$@"
