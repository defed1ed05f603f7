#include "Common/MyLog.h"

int main() {
    Common::MyLog::Info("Vistrel", true);
    return 0;
}
