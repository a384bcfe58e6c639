# What Windows shows of the product: in the version resources of every program and DLL, in the
# setup program, in the MSI and in the system's programs list. One place for these facts.
set(MSR_PRODUCT_CAPTION "MagStripe Card Reader Configuration Utility")
set(MSR_PUBLISHER "The hid-msr-selvor developers")
set(MSR_CONTACT "hid-msr-selvor developers, support@example.invalid")
set(MSR_HELP_LINK "https://example.invalid/hid-msr-selvor/help")
set(MSR_LICENCE_NAME "MIT License (SPDX: MIT)")
# The copyright line of LICENSE, which the resources repeat.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE msr_copyright_lines REGEX "^Copyright ")
list(GET msr_copyright_lines 0 MSR_COPYRIGHT)
# Every version of the MSI carries this code, so that a new version replaces the installed one
# (a major upgrade) instead of standing beside it. Never change it.
set(MSR_MSI_UPGRADE_CODE "A46C638C-6255-4FD7-847A-E85ADD91455D")
