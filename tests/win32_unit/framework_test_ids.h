// framework_test_ids.h - ids of the framework tests' template.
#pragma once

#define IDD_FW_TEST          29000
#define IDC_FW_BEFORE_LABEL  29001
#define IDC_FW_AFTER_LABEL   29002
#define IDC_FW_LABEL         29003
#define IDC_FW_EDIT          29004
