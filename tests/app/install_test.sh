#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the layout a desktop expects: the program
# in bin/, its data folder beside it, the desktop entry, the MIME types and the icons; the
# installed program runs from there.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/mapdesk share/mapdesk/coordsys.dic share/mapdesk/sample.mdmap share/applications/mapdesk.desktop \
         share/mime/packages/mapdesk.xml share/icons/hicolor/scalable/apps/mapdesk.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-mapdesk-map.svg; do
  [ -e "$prefix/$f" ] || { echo "missing $f"; exit 1; }
done
version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/mapdesk" --version)
case "$version" in
  MapDesk\ [0-9]*.[0-9]*) ;;
  *) echo "unexpected version text: $version"; exit 1 ;;
esac
echo "installed layout good ($version)"
