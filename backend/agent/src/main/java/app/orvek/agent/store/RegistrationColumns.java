package app.orvek.agent.store;

import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.RecordComponent;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.time.Instant;
import java.util.Arrays;
import java.util.Collections;
import java.util.Locale;
import java.util.stream.Collectors;

/**
 * The clusters table's columns: one per field of {@link Registration}, in its order, named in
 * snake case. Insert, update and row mapping all follow this list, so a new field is added to the
 * record (and to the schema) and nowhere else. Fields marked {@link Secret} are stored encrypted.
 */
final class RegistrationColumns {
    private static final RecordComponent[] FIELDS = Registration.class.getRecordComponents();
    private static final Constructor<Registration> CONSTRUCTOR = canonicalConstructor();

    /** The column names, comma-separated, for SELECT and INSERT. */
    static final String NAMES = Arrays.stream(FIELDS).map(RegistrationColumns::column).collect(Collectors.joining(", "));
    /** A condition true for a row that holds any encrypted secret. */
    static final String ANY_SECRET = Arrays.stream(FIELDS).filter(f -> f.isAnnotationPresent(Secret.class))
            .map(f -> column(f) + " IS NOT NULL").collect(Collectors.joining(" OR "));
    static final String INSERT = "INSERT INTO clusters (" + NAMES + ") VALUES ("
            + String.join(",", Collections.nCopies(FIELDS.length, "?")) + ")";

    private RegistrationColumns() {
    }

    /** Opens a stored secret of the named column; null when it cannot be opened. */
    interface SecretReader {
        String open(String column) throws SQLException;
    }

    /** Sets every parameter of {@link #INSERT} from the registration. */
    static void bind(PreparedStatement statement, Registration registration, SecretCipher cipher) throws SQLException {
        for (int i = 0; i < FIELDS.length; i++) {
            Object value = read(FIELDS[i], registration);
            if (FIELDS[i].isAnnotationPresent(Secret.class)) {
                statement.setBytes(i + 1, cipher.encrypt((String) value, registration.id() + "/" + column(FIELDS[i])));
            } else {
                statement.setString(i + 1, text(value));
            }
        }
    }

    /** The row as a registration; a value of the wrong form fails with a runtime exception. */
    static Registration fromRow(ResultSet rs, SecretReader secrets) throws SQLException {
        Object[] values = new Object[FIELDS.length];
        for (int i = 0; i < FIELDS.length; i++) {
            String column = column(FIELDS[i]);
            values[i] = FIELDS[i].isAnnotationPresent(Secret.class)
                    ? secrets.open(column) : value(FIELDS[i].getType(), rs.getString(column));
        }
        try {
            return CONSTRUCTOR.newInstance(values);
        } catch (InstantiationException | IllegalAccessException | InvocationTargetException e) {
            throw new IllegalStateException("A registration cannot be made from its row", e);
        }
    }

    private static String text(Object value) {
        if (value == null) {
            return null;
        }
        return value instanceof Enum<?> constant ? constant.name() : value.toString();
    }

    @SuppressWarnings({"unchecked", "rawtypes"})
    private static Object value(Class<?> type, String text) {
        if (text == null || type == String.class) {
            return text;
        }
        if (type.isEnum()) {
            return Enum.valueOf((Class<? extends Enum>) type, text);
        }
        if (type == Instant.class) {
            return Instant.parse(text);
        }
        throw new IllegalStateException("No column form for " + type);
    }

    private static Object read(RecordComponent field, Registration registration) {
        try {
            return field.getAccessor().invoke(registration);
        } catch (IllegalAccessException | InvocationTargetException e) {
            throw new IllegalStateException("Cannot read " + field.getName(), e);
        }
    }

    /** saslPassword → sasl_password. */
    private static String column(RecordComponent field) {
        return field.getName().replaceAll("([A-Z])", "_$1").toLowerCase(Locale.ROOT);
    }

    private static Constructor<Registration> canonicalConstructor() {
        try {
            return Registration.class.getDeclaredConstructor(
                    Arrays.stream(FIELDS).map(RecordComponent::getType).toArray(Class<?>[]::new));
        } catch (NoSuchMethodException e) {
            throw new IllegalStateException("A record always has its canonical constructor", e);
        }
    }
}
