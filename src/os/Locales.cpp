#include "os/Locales.h"

#include <locale.h>

namespace zelto::os {

bool LocaleInstalled(const QByteArray &name)
{
    // A locale object of its own: the process's locale stays as it is.
    const locale_t locale = ::newlocale(LC_ALL_MASK, name.constData(), locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return false;
    ::freelocale(locale);
    return true;
}

} // namespace zelto::os
