# Names shared by the install rules (packaging/), the pieces built for them
# (tools/demofw, src/app) and their tests (tests/packaging).
set(VRS_APP_ID com.veltrona.Vrs5Configurator)
# The demo's sample firmware image, made at build time by tools/demofw.
set(VRS_DEMO_FIRMWARE ${CMAKE_BINARY_DIR}/demo/vrs5-demo.vff)
# PNG sizes of the application icon, rendered from its SVG.
set(VRS_ICON_SIZES 16 24 32 48 64 128 256)
# udev reads rules from /usr/lib/udev/rules.d (and /etc/udev/rules.d), so the
# rule only takes effect from an install under /usr, as the package does.
set(VRS_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "udev rules folder, relative to the prefix")
