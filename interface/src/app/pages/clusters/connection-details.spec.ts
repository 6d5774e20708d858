import { aCluster } from '../../../testing/cluster-fixtures';
import { connectionRows, credentialBadges } from './connection-details';

describe('connection details', () => {
  it.each([
    {
      case: 'a plain cluster: the three always-present settings, no badge',
      cluster: aCluster({ bootstrapServers: 'b1:9092' }),
      rows: ['Bootstrap servers b1:9092', 'Security protocol PLAINTEXT'],
      badges: [],
    },
    {
      case: 'SASL over SSL: the mechanism code, the stores and every stored credential in order',
      cluster: aCluster({
        bootstrapServers: 'b1:9093',
        securityProtocol: 'SASL_SSL',
        saslMechanism: 'SCRAM_SHA_256',
        sslTruststoreLocation: '/trust.p12',
        sslKeystoreLocation: '/keys.p12',
        hasSaslCredentials: true,
        hasSslKeystore: true,
        hasSslTruststorePassword: true,
        hasSslKeyPassword: true,
      }),
      rows: [
        'Bootstrap servers b1:9093',
        'Security protocol SASL_SSL',
        'SASL mechanism SCRAM_SHA_256',
        'SSL truststore /trust.p12',
        'SSL keystore /keys.p12',
      ],
      badges: [
        'SASL credentials set',
        'SSL keystore set',
        'Truststore password set',
        'SSL key password set',
      ],
    },
    {
      case: 'OAuth: the endpoint and its credentials badge',
      cluster: aCluster({
        securityProtocol: 'SASL_PLAINTEXT',
        saslMechanism: 'OAUTHBEARER',
        oauthTokenEndpoint: 'https://idp/token',
        hasOauthCredentials: true,
      }),
      rows: [
        'Bootstrap servers 127.0.0.1:9092',
        'Security protocol SASL_PLAINTEXT',
        'SASL mechanism OAUTHBEARER',
        'OAuth token endpoint https://idp/token',
      ],
      badges: ['OAuth credentials set'],
    },
  ])('$case', ({ cluster, rows, badges }) => {
    expect(connectionRows(cluster).map((row) => `${row.label} ${row.value}`)).toEqual(rows);
    expect(credentialBadges(cluster)).toEqual(badges);
  });
});
