# Installs the udev rule and the systemd user unit where the prefix given at
# install time makes them work (run by `cmake --install`, and by cpack with
# the package's prefix /usr under its DESTDIR):
#
#   prefix /usr                  the rule in udev's own folder (VORNEL_SYSTEM_UDEV_DIR),
#                                the unit in /usr/lib/systemd/user
#   prefix /usr/local            the rule in /usr/local/lib/udev/rules.d (udev reads it),
#                                the unit in /usr/local/lib/systemd/user
#   any other (~/.local, /opt/x) the unit in <prefix>/share/systemd/user, where the user's
#                                service manager reads it for ~/.local; the rule in
#                                <prefix>/lib/udev/rules.d, which udev does not read: only
#                                root can install a rule, and the message says how
#
# Set before: VORNEL_PACKAGING_DIR, VORNEL_BUILD_DIR, VORNEL_SYSTEM_UDEV_DIR, VORNEL_BIN_SUBDIR.

set(prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/+$" "" prefix "${prefix}")
if(prefix STREQUAL "/usr")
  set(udev_dir "${VORNEL_SYSTEM_UDEV_DIR}/rules.d")
  set(unit_dir "${prefix}/lib/systemd/user")
  set(udev_reads_it TRUE)
elseif(prefix STREQUAL "/usr/local")
  set(udev_dir "${prefix}/lib/udev/rules.d")
  set(unit_dir "${prefix}/lib/systemd/user")
  set(udev_reads_it TRUE)
else()
  set(udev_dir "${prefix}/lib/udev/rules.d")
  set(unit_dir "${prefix}/share/systemd/user")
  set(udev_reads_it FALSE)
endif()

# file(INSTALL) puts DESTDIR in front by itself.
file(INSTALL "${VORNEL_PACKAGING_DIR}/70-vornel.rules" DESTINATION "${udev_dir}")
if(NOT udev_reads_it)
  message(STATUS "udev does not read rules under ${prefix}: to let you open the mouse, "
                 "install the rule as root once: "
                 "sudo install -m 644 ${udev_dir}/70-vornel.rules /etc/udev/rules.d/ && "
                 "sudo udevadm control --reload && "
                 "sudo udevadm trigger --action=change --subsystem-match=hidraw")
endif()

# The unit names the program where this install puts it.
set(VORNEL_BINDIR "${prefix}/${VORNEL_BIN_SUBDIR}")
set(unit "${VORNEL_BUILD_DIR}/vornel.service.installed")
configure_file("${VORNEL_PACKAGING_DIR}/vornel.service" "${unit}" @ONLY)
file(INSTALL "${unit}" DESTINATION "${unit_dir}" RENAME vornel.service)
# Enabled for every user: the graphical session's start brings it in.
set(wants "$ENV{DESTDIR}${unit_dir}/graphical-session.target.wants")
file(MAKE_DIRECTORY "${wants}")
file(CREATE_LINK ../vornel.service "${wants}/vornel.service" SYMBOLIC)
message(STATUS "Installing: ${wants}/vornel.service -> ../vornel.service")
