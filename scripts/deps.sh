#!/usr/bin/env bash
# Installs the Debian packages that Hestrel needs to build, run and test, and only those that
# are missing, so that a second run costs nothing. Further packages (for the fuzzers, say) may
# be named as arguments.
set -euo pipefail

packages=(
  g++ cmake ninja-build            # the build
  libgtest-dev libgmock-dev        # the tests of the libraries
  libbenchmark-dev                 # the benchmarks
  locales                          # the decimal-comma locale the number tests run under
  qt6-base-dev                     # the windows (Qt 6 Widgets, Qt Test)
  libqt6svg6                       # the SVG pictures of the buttons and the icon
  fonts-noto-cjk                   # Noto Sans (Mono) CJK SC: the windows' and the report's font
  qt6-translations-l10n            # Chinese texts of Qt's own file dialogs and buttons
  python3-fonttools                # making the print font from Noto Sans Mono CJK SC
  poppler-utils                    # the print tests read the PDF back (pdftotext, pdffonts)
  desktop-file-utils dpkg-dev      # checking the launcher entry; the package's dependencies
  libxlsxwriter-dev                # the Excel workbooks (libxlsxwriter4 at run time)
  zlib1g-dev                       # reading a written workbook back before it is put in place
  python3-openpyxl                 # the workbook tests read the formulas back
  xvfb xauth xdotool               # the keyboard test on a bare X server, with real keys
  libreoffice-calc-nogui           # the workbook tests recalculate a workbook as a user's would
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
