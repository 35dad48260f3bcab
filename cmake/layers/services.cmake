# The sources of the services layer (src/services), one a line, in alphabetical order.
set(services_sources
    ActingUser.cpp
    ActingUser.h
    Assessments.cpp
    Assessments.h
    ExpertTurn.cpp
    ExpertTurn.h
    Refusal.cpp
    Refusal.h
    Registration.cpp
    Registration.h
    Students.cpp
    Students.h
    UserAccounts.cpp
    UserAccounts.h
)
