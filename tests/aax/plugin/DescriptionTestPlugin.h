#pragma once

// What the description test plug-in's description entry does; set through its extra export
// "quorinAaxTestSetDescriptionMode" (void (int)).
enum QuorinAaxTestDescriptionMode
{
    quorinAaxTestDescribeEverything = 0,
    quorinAaxTestFailWithNullObject = 1,
    quorinAaxTestThrowStandard = 2,
    quorinAaxTestThrowAny = 3,
    quorinAaxTestThrowUnknown = 4
};
