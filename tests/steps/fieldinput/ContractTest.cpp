/*
 * Hands the registered field input steps to the shared contract checks, one entry for each step
 * code. Steps that read named files get three small shots written before their flow begins, and
 * the correlating step gets a short pilot from the record. Where a check cannot be run on a step,
 * its No... field holds the reason in words.
 */
#include "FieldJob.h"
#include "steps/fieldinput/FieldInputSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(
    RegisterFieldInputSteps,
    {.Code = 1314,
     .Parameters = FieldFiles("a.dat"),
     .BeginsFlow =
         [](TestJob& job) {
             // Shots 1 to 3 become a.dat, b.dat and c.dat; the first must keep the name given to
             // FieldFiles above.
             for (int shot = 1; shot <= 3; ++shot)
                 WriteFileBytes(job.Project.Path(QString("Seismic/Field/%1.dat").arg(QChar('a' + shot - 1))),
                                Seg2Shot(shot).Bytes());
         }},
    {.Code = 1321,
     .Parameters = FieldFiles("a.sgd"),
     .BeginsFlow =
         [](TestJob& job) {
             // Named in the same way, a.sgd to c.sgd.
             for (int shot = 1; shot <= 3; ++shot)
                 WriteFileBytes(job.Project.Path(QString("Seismic/Field/%1.sgd").arg(QChar('a' + shot - 1))),
                                SercelShot(shot).Bytes());
         }},
    {.Code = 1312,
     .NoThreads = "it reads until the user stops the job, on one worker; its own tests stop it"},
    {.Code = 1323,
     .NoOddInput = "it reads from an acquisition server or beside an interrogator; its own tests serve both",
     .NoThreads =
         "it reads from an acquisition server or beside an interrogator; its own tests serve both at 1 "
         "and 8 workers"},
    {.Code = 1327, .NoThreads = "it reads until the user stops the job; its own tests stop it"},
    {.Code = 1328, .NoThreads = "it copies only what an AutoSeis input reads; its own tests run it so"},
    {.Code = 1329, .NoThreads = "it reads until the user stops the job; its own tests stop it"},
    {.Code = 1326,
     .NoDialog = "it needs the host's tape drives, which the job runner has none of; its own tests open it",
     .NoOddInput = "it reads a tape drive, which only its own tests set up",
     .NoThreads = "it reads a tape until the user stops the job, on one worker; its own tests stop it"},
    {.Code = 1330, .Parameters = {{"PilotType", 3}, {"PilotLength", 8}}});
