// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the bundle the program finds for itself, as "bundle=<path>". Tests copy it into
// bundle-shaped folders to see what MainBundle makes of each place.
#include "platform/mainbundle.h"

#include <cstdio>

int main()
{
    std::printf("bundle=%s\n", MainBundle::path().toUtf8().constData());
    return 0;
}
