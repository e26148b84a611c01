#pragma once

// Window identifiers of the application shell's windows.
enum WindowId {
    ID_MAIN_WINDOW = 10000,
    ID_ABOUT_DLG = 10006,
    ID_SEL_COM_PORT_DLG = 10086,
    ID_MODBUS_SETTINGS_DLG = 10095,
};
