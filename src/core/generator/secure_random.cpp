#include "core/generator/secure_random.h"

#include <QRandomGenerator>

#include <limits>
#include <stdexcept>

quint32 secureRandomIndex(quint32 n)
{
    if (n == 0)
        throw std::invalid_argument("secureRandomIndex: empty range");
    // The largest multiple of n that fits in 32 bits; a draw at or above it would make
    // the low residues one draw more likely than the others.
    const quint64 span = quint64(std::numeric_limits<quint32>::max()) + 1;
    const quint64 limit = span - span % n;
    QRandomGenerator *source = QRandomGenerator::system();
    for (;;) {
        const quint32 draw = source->generate();
        if (draw < limit)
            return draw % n;
    }
}
