#pragma once

#include "OpSim.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace zelto::opsim {

// A test failure unless the simulator refuses `scenario` with a message holding `message`;
// `label` names the case in the failure.
inline void ExpectRefused(const QJsonObject &scenario, const char *label, const char *message)
{
    try {
        OpSim simulator(scenario);
        ADD_FAILURE() << label << ": accepted";
    } catch (const TScenarioError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(message))) << label << ": " << error.what();
    }
}

} // namespace zelto::opsim
